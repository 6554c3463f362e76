/*
 * Defines the French button captions; an ampersand marks the letter used as keyboard shortcut.
 */
#include "platform/vcl/classes/Consts.h"

RESOURCESTRING(Consts_RS_SMsgDlgYes, u"&Oui");
RESOURCESTRING(Consts_RS_SMsgDlgNo, u"&Non");
RESOURCESTRING(Consts_RS_SMsgDlgOK, u"OK");
RESOURCESTRING(Consts_RS_SMsgDlgCancel, u"Annuler");
RESOURCESTRING(Consts_RS_SCloseButton, u"&Fermer");
