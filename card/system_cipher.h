#pragma once
// Windows' own cryptography for locked cards: CNG (BCryptGenRandom,
// BCryptDeriveKeyPBKDF2, AES-GCM) and DPAPI (CryptProtectData,
// CryptProtectMemory). bcrypt.dll and crypt32.dll are not imported but
// loaded at their first use from the system folder (system_library.h), so
// that no DLL planted beside the programs runs.
#include "card_lock.h"

namespace morvane {

CardCipher& SystemCipher();

// The PBKDF2 iteration count that takes this machine about a second,
// measured with a short trial.
std::uint32_t CalibratedIterations();

}  // namespace morvane
