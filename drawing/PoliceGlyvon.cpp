#include "drawing/PoliceGlyvon.h"

#include <QGuiApplication>

#include <mutex>

#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Polices.h"

bool EnregistrerPoliceMemoire(const QByteArray &AOctets) {
  // The font database belongs to the GUI application: without one there is nothing to
  // register with.
  if (AOctets.isEmpty() || QGuiApplication::instance() == nullptr) return false;
  try {
    uint32_t faces = 0;
    return AddFontMemResourceEx(AOctets.constData(), static_cast<uint32_t>(AOctets.size()), nullptr,
                                &faces) != nullptr;
  } catch (...) {
    return false;
  }
}

bool ChargerPoliceRessource(const QString &ANomRessource) {
  try {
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
