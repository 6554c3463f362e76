// What the access-control editor edits: the DACL's entries, the accounts they name (in their
// order, then those added), and for each account and editable right whether it is allowed or
// denied; and the DACL written back as SDDL text once edited. No widget here, so that the rules
// of the edit are the same whatever shows them.
#pragma once
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/base/Types.h"

class TModeleDroits {
 public:
  struct TDroit {
    DWORD Masque;
    QString Nom;
  };
  struct TCompte {
    QByteArray Sid;
    QString Nom;  // the account's name, or the SID text when it names none
  };

  // False when the descriptor has no DACL that can be read (a null DACL reads as no entry).
  [[nodiscard]] bool Charger(const void *ADescripteur, std::vector<TDroit> ADroits);

  const std::vector<TDroit> &Droits() const { return FDroits; }
  const std::vector<TCompte> &Comptes() const { return FComptes; }
  // Allowed (ARefuse false) or denied, by an entry that applies to the object itself.
  bool Coche(int ACompte, int ADroit, bool ARefuse) const;
  // Allowing a right takes its denial away, and the other way round, as the Windows editor does.
  void Cocher(int ACompte, int ADroit, bool ARefuse, bool AValeur);
  // The account of a SID given as text or alias ("BU"), added without rights unless it is there
  // already; its index.
  int AjouterCompte(const QString &ASid);
  // Some account's rights differ from what was loaded (an account added without rights changes
  // nothing).
  bool Modifie() const;

  // The edited DACL as "D:..." SDDL text: the editable rights are taken out of the accounts'
  // entries that apply to the object, then each account's denials come before the first allowing
  // entry and its allowed rights join its plain allowing entry (or a new one at the end).
  // Entries of accounts left alone, inherited and inherit-only entries stay as they were.
  QString Sddl() const;

 private:
  struct TEntree {
    uint8_t Type;
    uint8_t Drapeaux;
    DWORD Masque;
    QByteArray Sid;
  };
  struct TEtat {
    DWORD Autorise = 0;
    DWORD Refuse = 0;
  };
  DWORD MasqueEditable() const;

  std::vector<TDroit> FDroits;
  std::vector<TEntree> FEntrees;
  std::vector<TCompte> FComptes;
  std::vector<TEtat> FEtats;          // per account
  std::vector<TEtat> FEtatsInitiaux;  // as loaded; accounts added later have none
  Word FControle = 0;
  bool FNulle = false;
};
