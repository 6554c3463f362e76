// Resources compiled into the program, by type and name as the class library asks for them,
// held as Qt resources at ":/<TYPE>/<NAME>"; types and names are found without regard to
// case. A missing resource raises EResNotFound with the class library's text.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

DECLARE_EXCEPTION(EResNotFound, Exception);
// "Ressource %s non trouvée"
DECLARE_RESOURCESTRING(Ressources_RS_RessourceNonTrouvee_S);

// The resource types the system uses.
inline const QString RT_RCDATA = QStringLiteral("RCDATA");
inline const QString RT_BITMAP = QStringLiteral("BITMAP");
inline const QString RT_CURSOR = QStringLiteral("CURSOR");
inline const QString RT_PNG = QStringLiteral("PNG");
inline const QString RT_JPEG = QStringLiteral("JPEG");
inline const QString RT_VCLSTYLE = QStringLiteral("VCLSTYLE");

// The Qt path of a resource, empty when there is none.
QString CheminRessource(const QString &AName, const QString &AType);
bool RessourceExiste(const QString &AName, const QString &AType);
// The bytes of a resource; raises EResNotFound when there is none. A resource stored
// uncompressed is not copied: the array wraps the registered data, which stays while the resource
// is registered (the program's own, for the process's life).
QByteArray LireRessource(const QString &AName, const QString &AType);

// A resource as a read-only stream (the class library's TResourceStream).
class TResourceStream : public QBuffer {
 public:
  // Raises EResNotFound when there is no such resource.
  TResourceStream(const QString &AName, const QString &AType);
};
