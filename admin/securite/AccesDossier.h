// Opening a data folder to every user of the computer: the built-in users group gets full
// access, inherited by the files and sub-folders made in it. On Linux the users group stands for
// every local account: the owning group, the others and the mask get rwx in the folder's access
// and default lists (platform/crypto/SecuriteFichiers.h).
#pragma once
#include <cstdint>

#include <QString>

// 0, or the Windows error number (5 access denied, 2 missing folder, 50 a file system without
// access lists). Unless AForcer, a folder whose one entry for the users already gives full access
// to the folder and what it will hold is left untouched.
uint32_t DonnerAccesUtilisateursDossier(const QString &ADossier, bool AForcer);
