// The HTML documents the grid's cells have painted, with what the grid remembers of each between
// two paints (whether its cell was selected, the content it highlights and that content's own
// background). A document that the cells bring is listed once it has been laid out, and leaves
// the list the moment it is freed; the grid's own list lets go of every hook when it goes first.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "platform/vcl/graphique/Couleurs.h"

class THtmlContent;
class THtmlDocument;

class TDocumentsHtmlPeints {
 public:
  // What a document's last paint left.
  struct TEtat {
    bool Selectionne = false;
    THtmlContent *Surligne = nullptr;  // a node of the document
    bool CouleurSauvee = false;
    TColor FondSurligne = clNone;  // the highlighted node's own background
  };

  TDocumentsHtmlPeints() = default;
  ~TDocumentsHtmlPeints();
  TDocumentsHtmlPeints(const TDocumentsHtmlPeints &) = delete;
  TDocumentsHtmlPeints &operator=(const TDocumentsHtmlPeints &) = delete;

  TEtat &Etat(THtmlDocument *ADocument) { return etats_[ADocument]; }
  // Listed and hooked once; the document's own destruction hook still runs after ours.
  void Ajouter(THtmlDocument *ADocument);
  bool Contient(const THtmlDocument *ADocument) const;
  const std::vector<THtmlDocument *> &Documents() const { return documents_; }
  // The document leaves the list and the states (its hook is put back unless it is being freed).
  void Retirer(THtmlDocument *ADocument, bool ARendreCrochet);

 private:
  std::vector<THtmlDocument *> documents_;
  std::map<THtmlDocument *, std::function<void(THtmlDocument *)>> crochets_;
  std::map<const THtmlDocument *, TEtat> etats_;
};
