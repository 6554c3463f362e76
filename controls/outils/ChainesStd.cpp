/*
 * Defines the texts of the header's declarations, so a caption added here needs its
 * DECLARE_RESOURCESTRING there too.
 */
#include "controls/outils/ChainesStd.h"

RESOURCESTRING(ChainesStd_RS_OuiTous, u"Oui pour tous");
RESOURCESTRING(ChainesStd_RS_NonTous, u"Non pour tous");
// The "&" marks the letter after it as the button's access key, here A; captions without it have
// none.
RESOURCESTRING(ChainesStd_RS_Annuler, u"&Annuler");
RESOURCESTRING(ChainesStd_RS_Valider, u"&Valider");
RESOURCESTRING(ChainesStd_RS_Reessayer, u"&Réessayer");
RESOURCESTRING(ChainesStd_RS_VoirDonnees, u"Voir les données concernées");
RESOURCESTRING(ChainesStd_RS_ExtraireDonnees, u"Extraire les données concernées");
RESOURCESTRING(ChainesStd_RS_Creer, u"&Créer");
RESOURCESTRING(ChainesStd_RS_Interrompre, u"&Interrompre");
RESOURCESTRING(ChainesStd_RS_Exporter, u"&Exporter");
RESOURCESTRING(ChainesStd_RS_RappErr, u"&Envoyer le rapport");
RESOURCESTRING(ChainesStd_RS_ConfirmerSuppression, u"&Confirmer la suppression");
RESOURCESTRING(ChainesStd_RS_Fermer, u"Fermer");
