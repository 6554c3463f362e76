// The one road by which the program asks for administrator rights: the administration tool runs
// in an elevated copy of the program when the user is not elevated, else (or when the elevation
// was refused) in a skinned form of the calling process. Main thread.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "launcher/autresapplications/Type_ParamConfigAdminWindows.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

class TControl;

// The first argument of the elevated copy; the parameter's text follows between double quotes.
inline constexpr char16_t ParametreConfigAdminWindows[] = u"CONFIG_ADMIN_WINDOWS";

DECLARE_RESOURCESTRING(LancementConfigAdminWindows_RS_ParametreIncorrect);

// Returns when the elevated copy has ended or the in-process form was closed. The wait service
// must be registered (EExtensionNonSupportee_GraveNePasIgnorer otherwise). A text holding a double
// quote has no way through the command line: Exception "Paramètre incorrect", nothing started.
// An application stop during the wait ends the copy and raises EAbort "Arrêt de l'application en
// cours...".
// Turns the main loop.
void LancerConfigAdminWindows(TControl *AProprietaire, const TypeParamConfigAdminWindows &AParam,
                              const ComPtr<IConfigClientsHttp> &AConfigHttp);
