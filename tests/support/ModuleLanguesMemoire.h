// A language module held in memory, attached once per test program: the start check of a
// windowed program wants one. Header only: the test programs that use it link core_traduction.
#pragma once
#include <memory>

#include <QByteArray>

#include "core/traduction/ModuleDeRessources.h"

namespace testenv {
inline void AttacherModuleLanguesMemoire() {
  static const bool attache = [] {
    auto m = std::make_shared<TModuleLangues>();
    m->NomFichier = QStringLiteral("memoire.langues");
    m->Version = TypeVersion{1, 0, 0, 0};
    m->Chaines.emplace_back(
        12, QByteArray(R"(<chaine numero="1" cle="ModuleLanguesMemoire_RS_Essai">x</chaine>)"));
    AttacherInstanceRessources(m);
    return true;
  }();
  (void)attache;
}
}  // namespace testenv
