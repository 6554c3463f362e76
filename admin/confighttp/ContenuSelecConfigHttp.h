// What the contents of the HTTP configuration choosers share: the configuration service they read
// on every load and change through its add, rename and delete operations on the content's list,
// the rows as a copy of that list, the in-place edit of a row's text and the deletion of one row
// at a time.
// Main thread only.
#pragma once
#include <QString>
#include <QStringList>

#include "listgrid/listeselec/QvListeSelec.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"

// "\"%s\" n'est pas une adresse bien formée."
DECLARE_RESOURCESTRING(ContenuSelecConfigHttp_RS_AdresseMalFormee_S);
// "(pas de serveur proxy)"
DECLARE_RESOURCESTRING(ContenuSelecConfigHttp_RS_PasDeServeurProxy);

class TContenuSelecConfigHttp : public TContenuSelec {
 public:
  static constexpr int LongueurMaxSaisie = 200;

  TContenuSelecConfigHttp(const ComPtr<IConfigClientsHttp> &AConfigHttp,
                          TListeConnueConfigHttp AListe);

  // AGenre 2 (the creation row) starts from an empty text, the others from the row's; the text
  // is typed in place (200 characters at most) and counts only when Enter validates it; trimmed,
  // an empty text changes nothing. A creation adds it to the service's list, an edit renames the
  // row's text; then the list loads again and ARang is the text's rank.
  bool Editer(TListeSelec *AListe, int32_t AGenre, int32_t ACol, int32_t &ARang) override;
  // One row at a time; the message is the row's text.
  bool PeutSupprimer(TListeSelec *AListe, const std::vector<int32_t> &ARangs,
                     QString &AMessage) override;
  // Every text of the ranks goes to the service's deletion at once.
  bool Supprimer(TListeSelec *AListe, const std::vector<int32_t> &ARangs) override;

  const QStringList &GetLignes() const { return FLignes; }
  // The text of a rank; empty outside the rows (the creation row among them).
  QString TexteLigne(int32_t ARang) const;
  // The rank of a text without regard to case; -1 when absent.
  int32_t RangDe(const QString &ATexte) const;

 protected:
  // Whether a row of the list (not the creation row) may be edited and deleted: as the service
  // says of its text (an empty row never).
  virtual bool EstModifiable(int32_t ARang);
  // The text to keep: refused (false) after telling the user why.
  virtual bool ControlerTexte(const QString &ATexte) { return true; }
  // Told the text an edit kept (AAncien: the row's text before, empty for a creation), before
  // the list loads again.
  virtual void ApresEdition(const QString &AAncien, const QString &ATexte) {}
  // The text that an edit of a row starts from.
  virtual QString TexteInitialEdition(int32_t ARang) const { return TexteLigne(ARang); }

  ComPtr<IConfigClientsHttp> FConfigHttp;
  const TListeConnueConfigHttp FListe;
  QStringList FLignes;
};

// Whether the text is an address the HTTP layer can split; false after showing
// "\"%s\" n'est pas une adresse bien formée.".
bool ControlerAdresseBienFormee(const QString &AUrl);
// Whether exactly Ctrl and Shift are held (no Alt).
bool CtrlShiftSeulsEnfonces();
