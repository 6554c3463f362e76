// The HTML viewer that lists the rules of a new password, each with a green or a red mark once the
// password is checked ("CocheVerte", "CocheCroixRouge" of the named-image cache).
#pragma once
#include <array>
#include <cstdint>

#include <QString>

#include "controls/html/QvHTMLViewer.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Set.h"

enum class TLigneAAfficher : uint8_t {
  Taille,
  Chiffre,
  Lettre,
  Special,
  MajMin,
  Login,
  NouveauMDP
};
DECLARER_BORNES_ENUM(TLigneAAfficher, Taille, NouveauMDP);
using TLignesAAfficher = TSet<TLigneAAfficher>;
// Whether each row's rule is satisfied, in the enumeration's order.
using TEtatsLignesContraintes = std::array<bool, 7>;

DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Titre);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Taille);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Chiffre);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Lettre);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Special);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_MajMin);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_Login);
DECLARE_RESOURCESTRING(ViewerContraintesMotDePasse_RS_MotDePasseDifferent);

// The rules' HTML: the title, then one table row per row present, in the enumeration's order.
QString HtmlContraintes(TLignesAAfficher ALignes, const TEtatsLignesContraintes &AEtats,
                        bool AAvecCoches, int ATailleMin);

class TViewerContraintesMDP : public TQvHTMLViewer {
 public:
  using TQvHTMLViewer::TQvHTMLViewer;
  // Takes its parent's width and 65535 as its size limits, then the rules' HTML.
  void AfficherContraintes(TLignesAAfficher ALignes, const TEtatsLignesContraintes &AEtats,
                           bool AAvecCoches, int ATailleMin);
};
