/*
 * Converts routing information to bytes and back. The writer and the reader go through the same
 * fields in the same order, so a field added or moved in one must change in the other, together
 * with the minimum sizes used to check counts. Reading goes through a small cursor class that
 * tests the bytes left before it takes any.
 */
#include "serialisation/interlocuteur/InfoRoutage.h"

#include "platform/base/ResourceString.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"

RESOURCESTRING(Interlocuteur_RS_InfoRoutageFormatIncorrect,
               u"Les informations de routage ont un format incorrect");

namespace {
// LireInfoRoutage refuses an array that starts with another number before reading anything else
// from it.
constexpr int32_t FormatInfoRoutage = 2;

void EcrireGuid(TBytes &AOctets, const TGUID &AGuid) {
  AOctets.append(AGuid.ToBytes());
}
// An empty array is written as its length alone, four zero bytes.
void EcrireOctets(TBytes &AOctets, const TBytes &AValeur) {
  AjouterEntier32(AOctets, static_cast<int32_t>(AValeur.size()));
  AOctets.append(AValeur);
}

// Reads from a peer's bytes; every failure is the one format error.
class TLecteurInfoRoutage {
 public:
  explicit TLecteurInfoRoutage(const TBytes &AOctets) : octets_(AOctets) {}
  [[noreturn]] static void Incorrect() {
    throw EExceptionMauvaisFormatInfoRoutage(
        LoadResString(Interlocuteur_RS_InfoRoutageFormatIncorrect));
  }
  qsizetype Restants() const { return octets_.size() - position_; }
  // Compares with what is left and adds nothing to the position, so a huge length cannot overflow.
  // Negative values must be refused here: given a length of -1, mid() would return everything up
  // to the end.
  void Exiger(int64_t ANombre) const {
    if (ANombre < 0 || ANombre > Restants()) Incorrect();
  }
  int32_t Entier() {
    Exiger(4);
    const int32_t v = LireEntier32(octets_, position_);
    position_ += 4;
    return v;
  }
  // A count of items each at least AOctetsMin long.
  int32_t Nombre(int64_t AOctetsMin) {
    const int32_t n = Entier();
    // The product is computed in 64 bits so that a large count cannot wrap around. With 200 bytes
    // left and entries of at least 92, a count of 2 needs 184 and passes, while 3 needs 276 and is
    // refused.
    if (n < 0 || int64_t{n} * AOctetsMin > Restants()) Incorrect();
    return n;
  }
  TBytes Octets() {
    const int32_t n = Entier();
    Exiger(n);
    TBytes r = octets_.mid(position_, n);
    position_ += n;
    return r;
  }
  TGUID Guid() {
    Exiger(16);
    const TGUID g = TGUID::FromBytes(octets_.mid(position_, 16));
    position_ += 16;
    return g;
  }
  bool Booleen() {
    Exiger(1);
    // A byte other than zero reads as true, although the writer produces only 0 and 1.
    return octets_[position_++] != 0;
  }
  QString Chaine() { return QString::fromUtf8(Octets()); }

 private:
  // A reference, not a copy: the array must outlive the reader, as it does in LireInfoRoutage.
  const TBytes &octets_;
  qsizetype position_ = 0;
};

// The smallest entry: four GUIDs, Fonctions, an empty array, a GUID and no step.
constexpr int64_t TailleEntreeMin = 16 * 4 + 4 + 4 + 16 + 4;
// The smallest step: an empty name and a Boolean.
constexpr int64_t TailleEtapeMin = 4 + 1;
}  // namespace

TBytes EcrireInfoRoutage(const TypeInfoInterlocuteursConnectesPortableEtDeclarant &AInfo) {
  TBytes r;
  AjouterEntier32(r, FormatInfoRoutage);
  EcrireGuid(r, AInfo.IdInterlocuteurDeclarant);
  AjouterEntier32(r, static_cast<int32_t>(AInfo.InfoConnectes.size()));
  for (const auto &e : AInfo.InfoConnectes) {
    EcrireGuid(r, e.Identifiant);
    EcrireGuid(r, e.IdCible);
    EcrireGuid(r, e.IdInterlocuteurOrig);
    EcrireGuid(r, e.IdInterlocuteurDeclarant);
    AjouterEntier32(r, e.Fonctions);
    EcrireOctets(r, e.InfoProtection);
    EcrireGuid(r, e.IdIsolation);
    AjouterEntier32(r, static_cast<int32_t>(e.InfoItineraire.size()));
    for (const auto &etape : e.InfoItineraire) {
      EcrireOctets(r, etape.Nom.toUtf8());
      r.append(static_cast<char>(etape.EstInterlocuteur ? 1 : 0));
      // The GUID is present only when the Boolean before it is 1, so a step with an empty name
      // takes 5 bytes without it and 21 with it.
      if (etape.EstInterlocuteur) EcrireGuid(r, etape.IDInterlocuteur);
    }
  }
  return r;
}

TypeInfoInterlocuteursConnectesPortableEtDeclarant LireInfoRoutage(const TBytes &AOctets) {
  TLecteurInfoRoutage l(AOctets);
  if (l.Entier() != FormatInfoRoutage) TLecteurInfoRoutage::Incorrect();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant r;
  r.IdInterlocuteurDeclarant = l.Guid();
  const int32_t n = l.Nombre(TailleEntreeMin);
  // The count has been checked, so at most one entry is allocated for every 92 bytes left.
  r.InfoConnectes.resize(static_cast<std::size_t>(n));
  for (auto &e : r.InfoConnectes) {
    e.Identifiant = l.Guid();
    e.IdCible = l.Guid();
    e.IdInterlocuteurOrig = l.Guid();
    e.IdInterlocuteurDeclarant = l.Guid();
    e.Fonctions = l.Entier();
    e.InfoProtection = l.Octets();
    e.IdIsolation = l.Guid();
    // Checked again for each entry, against what the entries before it have left over.
    const int32_t s = l.Nombre(TailleEtapeMin);
    e.InfoItineraire.resize(static_cast<std::size_t>(s));
    for (auto &etape : e.InfoItineraire) {
      etape.Nom = l.Chaine();
      etape.EstInterlocuteur = l.Booleen();
      // Otherwise the identifier keeps its initial value, as nothing was written for it.
      if (etape.EstInterlocuteur) etape.IDInterlocuteur = l.Guid();
    }
  }
  return r;
}
