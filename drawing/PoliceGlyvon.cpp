#include "drawing/PoliceGlyvon.h"

#include <QGuiApplication>

#include "platform/base/AnalyseThreads.h"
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
    // An uncompressed resource is read where it lies, and the database shares the array: the
    // faces are read from the program's own data, with no copy made at every start.
    return EnregistrerPoliceMemoire(LireRessource(ANomRessource, RT_RCDATA));
  } catch (...) {
    return false;  // EResNotFound among others: the caller goes on without the font
  }
}

bool ChargerPoliceGlyvon() {
  // Registering the same bytes twice would list the face twice in the font database; a failed
  // attempt (no GUI application yet) may be made again.
  static TMutex verrou;
  static bool enregistree VELMO_GUARDED_BY(verrou) = false;
  TVerrou garde(verrou);
  if (!enregistree) enregistree = ChargerPoliceRessource(QStringLiteral("Glyvon"));
  return enregistree;
}
