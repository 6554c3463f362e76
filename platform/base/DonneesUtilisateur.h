// Where a user's own data files live on this desktop (the certificate stores, the custom
// dictionaries...): the one place that knows the XDG rule for them.
#pragma once
#include <QString>

// $XDG_DATA_HOME, else ~/.local/share, read at each call so that tests can move it.
QString DossierDonneesUtilisateur();
