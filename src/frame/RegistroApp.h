#pragma once

/// Registers the forms of the application framework's library with the command table:
/// "FAT0301" (TfmManAce, the access set-up) and "FAT0303" (TfmManPar, the parameters).
void RegistraFormulariosApp();
