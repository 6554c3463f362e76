// The bodies of TSimulateur (Simulateur.h), for the one unit of each simulator where its state is
// complete and the class is instantiated.
#pragma once
#include <utility>

#include "tools/serveur/Simulateur.h"

namespace simserveur {

template <class TEtat, class TScenario>
TSimulateur<TEtat, TScenario>::TSimulateur(std::unique_ptr<TEtat> AEtat)
    : etat_(std::move(AEtat)) {}

template <class TEtat, class TScenario>
TSimulateur<TEtat, TScenario>::~TSimulateur() = default;

template <class TEtat, class TScenario>
QString TSimulateur<TEtat, TScenario>::UrlControle() const {
  return etat_->UrlControle();
}

template <class TEtat, class TScenario>
QString TSimulateur<TEtat, TScenario>::FichierAutorite() const {
  return etat_->FichierAutorite();
}

template <class TEtat, class TScenario>
void TSimulateur<TEtat, TScenario>::RemplacerScenario(const TScenario &AScenario) {
  etat_->RemplacerScenario(AScenario);
}

template <class TEtat, class TScenario>
QByteArray TSimulateur<TEtat, TScenario>::Journal() const {
  return etat_->Journal();
}

}  // namespace simserveur
