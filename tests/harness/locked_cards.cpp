/*
 * Makes locked card files inside the test process and answers a running program's password prompt.
 * LockedCardFile sets a password on a fresh CardLock with the key of the last cipher under test,
 * then seals the rows and the serial number into card text. WaitForPasswordPrompt polls for a
 * dialog that holds an IDC_PASSWORD control. AnswerPasswordPrompt brings that dialog forward,
 * waits for the password box to take the focus, types the password and presses Enter only once the
 * box holds it.
 */
#include "locked_cards.h"

#include <optional>

#include "card_lock.h"
#include "ciphers.h"
#include "password_dialog_ids.h"
#include "system_cipher.h"

namespace morvane::test {

std::string LockedCardFile(std::string_view serial_number, const std::vector<std::string>& rows, bool account) {
    std::optional<CardLock> lock;
    const PasswordKey key = testing::CiphersUnderTest().back().known_password_key();
    // An empty string is the failure result, both here and when sealing fails below, so a caller
    // can tell failure by an empty file.
    if (!SetCardPassword(SystemCipher(), lock, key, account)) return {};
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    return SealedCardText(*lock, serial_number, views).value_or("");
}

HWND WaitForPasswordPrompt(const RunningProgram& program, std::chrono::milliseconds deadline) {
    HWND prompt = nullptr;
    WaitUntil(
        [&] {
            prompt = program.FindDialog();
            // Polling also stops once the program has ended, so a program that exits without a
            // prompt does not hold the test until the deadline.
            return (prompt && ControlOf(prompt, IDC_PASSWORD)) || !program.IsRunning();
        },
        deadline);
    // The check is repeated because WaitUntil may have returned on the deadline or on the
    // program's exit, and neither case has a prompt.
    return prompt && ControlOf(prompt, IDC_PASSWORD) ? prompt : nullptr;
}

::testing::AssertionResult AnswerPasswordPrompt(HWND prompt, std::wstring_view password) {
    if (!prompt) return ::testing::AssertionFailure() << "no password prompt";
    if (!BringToForeground(prompt)) return ::testing::AssertionFailure() << "the prompt did not come to the foreground";
    HWND box = ControlOf(prompt, IDC_PASSWORD);
    // Typed keys go to the focused window, so the password box must hold the focus before any key
    // is sent.
    if (!WaitUntil([&] { return FocusedWindow(prompt) == box; }))
        return ::testing::AssertionFailure() << "the password box has not the focus";
    TypeUnicode(password);
    // Enter is pressed only when the box's length equals password.size(), so the dialog never
    // closes on a partly typed password.
    if (!WaitUntil([&] { return Send(box, WM_GETTEXTLENGTH) == static_cast<LRESULT>(password.size()); }))
        return ::testing::AssertionFailure() << "the password did not arrive in the box";
    PressEnter();
    return ::testing::AssertionSuccess();
}

}  // namespace morvane::test
