// The program's standard texts: the captions of the dialogs' standard buttons that the class
// library does not give ("&Oui", "&Non" and "&Fermer" are its own; "Fermer" without a key is
// the program's).
#pragma once
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(ChainesStd_RS_OuiTous);
DECLARE_RESOURCESTRING(ChainesStd_RS_NonTous);
DECLARE_RESOURCESTRING(ChainesStd_RS_Annuler);
DECLARE_RESOURCESTRING(ChainesStd_RS_Valider);
DECLARE_RESOURCESTRING(ChainesStd_RS_Reessayer);
DECLARE_RESOURCESTRING(ChainesStd_RS_VoirDonnees);
DECLARE_RESOURCESTRING(ChainesStd_RS_ExtraireDonnees);
DECLARE_RESOURCESTRING(ChainesStd_RS_Creer);
DECLARE_RESOURCESTRING(ChainesStd_RS_Interrompre);
DECLARE_RESOURCESTRING(ChainesStd_RS_Exporter);
DECLARE_RESOURCESTRING(ChainesStd_RS_RappErr);
DECLARE_RESOURCESTRING(ChainesStd_RS_ConfirmerSuppression);
DECLARE_RESOURCESTRING(ChainesStd_RS_Fermer);
