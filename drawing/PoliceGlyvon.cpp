#include "drawing/PoliceGlyvon.h"

#include <QGuiApplication>
#include <QResource>

#include <mutex>

#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/PolicesPartagees.h"

bool EnregistrerPoliceMemoire(const QByteArray &AOctets) {
  // The font database belongs to the GUI application: without one there is nothing to
  // register with.
  if (AOctets.isEmpty() || QGuiApplication::instance() == nullptr) return false;
  try {
    uint32_t faces = 0;
    // The array is shared, not copied: its bytes stay as long as the database holds it.
    return AjouterPoliceMemoirePartagee(AOctets, &faces) != nullptr;
  } catch (...) {
    return false;
  }
}

bool ChargerPoliceRessource(const QString &ANomRessource) {
  try {
    // A resource stored as it is lies in the program's own read-only data: the database reads
    // the faces from there, with no copy of the file made at every start.
    const QResource ressource(CheminRessource(ANomRessource, RT_RCDATA));
    if (ressource.isValid() && ressource.compressionAlgorithm() == QResource::NoCompression &&
        ressource.data() != nullptr && ressource.size() > 0)
      return EnregistrerPoliceMemoire(QByteArray::fromRawData(
          reinterpret_cast<const char *>(ressource.data()), ressource.size()));
    return EnregistrerPoliceMemoire(LireRessource(ANomRessource, RT_RCDATA));
  } catch (...) {
    return false;  // EResNotFound among others: the caller goes on without the font
  }
}

bool ChargerPoliceGlyvon() {
  // Registering the same bytes twice would list the face twice in the font database; a failed
  // attempt (no GUI application yet) may be made again.
  static std::mutex verrou;
  static bool enregistree = false;
  std::lock_guard garde(verrou);
  if (!enregistree) enregistree = ChargerPoliceRessource(QStringLiteral("Glyvon"));
  return enregistree;
}
