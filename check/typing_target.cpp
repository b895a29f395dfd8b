/*
 * Picks the window a typed answer goes to, and decides whether it may be typed into at all.
 * ForegroundTracker remembers the last foreground window fit for typing: a top-level, visible,
 * enabled, not minimized window that is neither a tool window, the shell nor cloaked, and that no
 * program of the three listed names runs. It looks at start-up, when the query window loses
 * activation, and every 250 ms while it stays inactive, then stops looking once it is active
 * again. Target checks the remembered window once more before use, and MayTypeInto refuses a
 * target whose integrity level is above this process's own or cannot be read.
 */
#include "typing_target.h"

#include <dwmapi.h>

#include <iterator>
#include <string>

#include "handles.h"
#include "system_library.h"

namespace morvane::check {

namespace {

// The period of the looks while the query window is inactive, four a second.
constexpr UINT kForegroundLookMilliseconds = 250;

DWORD ProcessOf(HWND window) {
    DWORD process_id = 0;
    GetWindowThreadProcessId(window, &process_id);
    return process_id;
}

// The least right that both QueryFullProcessImageNameW and OpenProcessToken need; the handle is
// empty where the process cannot be opened.
UniqueHandle OpenForQuery(DWORD process_id) {
    return UniqueHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
}

// The desktop and taskbar windows. A class name longer than the buffer comes back cut short, and a
// failed call gives an empty name; neither matches any of the four names.
bool IsShellWindow(HWND window) {
    if (window == GetShellWindow()) return true;
    wchar_t name[32];
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    const std::wstring_view class_name(name, length > 0 ? static_cast<std::size_t>(length) : 0);
    for (std::wstring_view shell : {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
        if (class_name == shell) return true;
    return false;
}

// Windows 8 and later hide the windows of other virtual desktops and of
// suspended store apps by cloaking them; before, and under wine, none is.
bool IsCloaked(HWND window) {
    SYSTEM_FUNCTION(L"dwmapi.dll", DwmGetWindowAttribute);
    constexpr DWORD kCloaked = 14;  // DWMWA_CLOAKED
    DWORD cloaked = 0;
    // Where dwmapi's function is not found, the call fails, or the value is 0, the window counts
    // as not cloaked.
    return DwmGetWindowAttribute_ && SUCCEEDED(DwmGetWindowAttribute_(window, kCloaked, &cloaked, sizeof cloaked)) &&
           cloaked != 0;
}

// A process that cannot be opened counts as none of these programs, so its windows stay fit for
// typing.
bool RunsAMorvaneProgram(DWORD process_id) {
    const UniqueHandle process = OpenForQuery(process_id);
    if (!process) return false;
    // Longer than any program directory a card file path fits in.
    wchar_t image[1024];
    // Goes in as the buffer's room in characters and comes out as the characters written; a longer
    // path makes the call fail, which again counts as no such program.
    auto size = static_cast<DWORD>(std::size(image));
    return QueryFullProcessImageNameW(process.Get(), 0, image, &size) &&
           IsMorvaneProgramFile(std::wstring_view(image, size));
}

}  // namespace

// Only the part after the last backslash or slash is compared, ignoring case, so
// "D:\Tools\CHECK.EXE" matches check.exe. A path that ends in a separator leaves an empty name,
// which matches none.
bool IsMorvaneProgramFile(std::wstring_view image_path) {
    const std::size_t separator = image_path.find_last_of(L"\\/");
    const std::wstring_view file = separator == std::wstring_view::npos ? image_path : image_path.substr(separator + 1);
    for (std::wstring_view program : {L"Morvane.exe", L"create.exe", L"check.exe"}) {
        if (CompareStringOrdinal(file.data(), static_cast<int>(file.size()), program.data(),
                                 static_cast<int>(program.size()), TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

// The cheap checks come first, and opening the window's process comes last. A child window fails
// the GA_ROOT check.
bool IsFitToTypeInto(HWND window) {
    if (!window || !IsWindow(window) || GetAncestor(window, GA_ROOT) != window) return false;
    if (!IsWindowVisible(window) || !IsWindowEnabled(window) || IsIconic(window)) return false;
    const auto extended_style = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    if (extended_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) return false;
    return !IsShellWindow(window) && !IsCloaked(window) && !RunsAMorvaneProgram(ProcessOf(window));
}

// Gives the last sub-authority of the token's integrity label SID, the mandatory level, so a
// higher number is a higher level. Any failed step gives nullopt.
std::optional<DWORD> IntegrityLevelOf(DWORD process_id) {
    const UniqueHandle process = OpenForQuery(process_id);
    UniqueHandle token;
    if (!process || !OpenProcessToken(process.Get(), TOKEN_QUERY, token.Receive())) return std::nullopt;
    alignas(TOKEN_MANDATORY_LABEL) unsigned char buffer[sizeof(TOKEN_MANDATORY_LABEL) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenIntegrityLevel, buffer, sizeof buffer, &size)) return std::nullopt;
    const PSID label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer)->Label.Sid;
    if (!label || !IsValidSid(label)) return std::nullopt;
    const UCHAR count = *GetSidSubAuthorityCount(label);
    if (count == 0) return std::nullopt;
    return *GetSidSubAuthority(label, count - 1u);
}

// Equal levels pass. A target above this process, such as one run as administrator, is refused,
// and an unreadable level on either side refuses too.
bool MayTypeInto(std::optional<DWORD> target_level, std::optional<DWORD> own_level) {
    return target_level && own_level && *target_level <= *own_level;
}

bool MayTypeInto(HWND target) {
    return MayTypeInto(IntegrityLevelOf(ProcessOf(target)), IntegrityLevelOf(GetCurrentProcessId()));
}

// Windows of this process and unfit ones are passed over, so the window remembered before stays.
// The thread is kept with the handle so that a handle reused by a new window of another thread is
// not taken for the same one.
void ForegroundTracker::Remember(HWND window) {
    // The user stays in the page: the timer's looks find the window kept,
    // whose process need not be opened four times a second.
    if (!window || (window == window_ && GetWindowThreadProcessId(window, nullptr) == thread_)) return;
    if (ProcessOf(window) == GetCurrentProcessId() || !IsFitToTypeInto(window)) return;
    window_ = window;
    thread_ = GetWindowThreadProcessId(window, nullptr);
}

// EnumWindows callback: returning FALSE stops the enumeration once a window has been remembered.
BOOL CALLBACK ForegroundTracker::RememberUnlessFound(HWND window, LPARAM tracker) {
    auto* self = reinterpret_cast<ForegroundTracker*>(tracker);
    self->Remember(window);
    return self->window_ == nullptr;
}

void ForegroundTracker::Look() { Remember(GetForegroundWindow()); }

// The foreground may be unfit, for example the query window itself. In that case the topmost fit
// window is taken, and the timer starts either way.
void ForegroundTracker::StartUp(HWND own_window) {
    Look();
    if (!window_) {
        // Top-level windows come in Z order, the topmost first.
        EnumWindows(RememberUnlessFound, reinterpret_cast<LPARAM>(this));
    }
    SetTimer(own_window, kForegroundTimer, kForegroundLookMilliseconds, nullptr);
}

// On leaving, the window that just took over is looked at at once and the timer keeps the look
// going. On activation the looks stop, so the window left behind stays remembered.
void ForegroundTracker::OnActivate(HWND own_window, UINT state) {
    if (state == WA_INACTIVE) {
        Look();
        SetTimer(own_window, kForegroundTimer, kForegroundLookMilliseconds, nullptr);
    } else {
        KillTimer(own_window, kForegroundTimer);
    }
}

void ForegroundTracker::OnTimer(HWND, UINT timer_id) {
    if (timer_id == kForegroundTimer) Look();
}

// Gives null when the remembered window has gone, its handle now belongs to another thread, or it
// has become unfit since.
HWND ForegroundTracker::Target() const {
    if (!window_ || GetWindowThreadProcessId(window_, nullptr) != thread_ || !IsFitToTypeInto(window_)) return nullptr;
    return window_;
}

}  // namespace morvane::check
