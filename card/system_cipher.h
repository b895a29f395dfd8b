#pragma once
// Windows' own cryptography for locked cards: CNG (BCryptGenRandom,
// BCryptDeriveKeyPBKDF2, AES-GCM) and DPAPI (CryptProtectData,
// CryptProtectMemory). bcrypt.dll and crypt32.dll are not imported but
// loaded from the system folder (system_library.h), so that no DLL planted
// beside the programs runs.
#include "card_lock.h"

namespace morvane {

// The cipher, made at the first call: its DLLs loaded, its functions looked
// up and its algorithm providers opened. Made on the window's thread, before
// any thread that derives a key starts.
CardCipher& SystemCipher();

// The PBKDF2 iteration count that takes this machine about a second,
// measured with a short trial of the cipher's, which is made already.
std::uint32_t CalibratedIterations(CardCipher& cipher);

}  // namespace morvane
