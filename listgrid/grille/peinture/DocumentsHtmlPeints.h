// The HTML documents the grid's cells have painted. A document that the cells bring is listed once
// it has been laid out, and leaves the list the moment it is freed; the grid's own list lets go of
// every hook when it goes first.
#pragma once
#include <functional>
#include <map>
#include <vector>

class THtmlDocument;

class TDocumentsHtmlPeints {
 public:
  TDocumentsHtmlPeints() = default;
  ~TDocumentsHtmlPeints();
  TDocumentsHtmlPeints(const TDocumentsHtmlPeints &) = delete;
  TDocumentsHtmlPeints &operator=(const TDocumentsHtmlPeints &) = delete;

  // Listed and hooked once; the document's own destruction hook still runs after ours.
  void Ajouter(THtmlDocument *ADocument);
  bool Contient(const THtmlDocument *ADocument) const;
  const std::vector<THtmlDocument *> &Documents() const { return documents_; }
  // The document leaves the list (its hook is put back unless it is being freed).
  void Retirer(THtmlDocument *ADocument, bool ARendreCrochet);

 private:
  std::vector<THtmlDocument *> documents_;
  std::map<THtmlDocument *, std::function<void(THtmlDocument *)>> crochets_;
};
