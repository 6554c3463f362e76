/*
 * Holds parameter values in raw memory and describes the parameters they belong to. A container or
 * an element store allocates zeroed bytes and leaves building and destroying the values to the
 * type's serialiser. A parameter description adds name, modes and frame offset to such a
 * serialiser, forwards value operations to it, and writes itself in a current form, a V1 form and
 * a trace form. Lists own their descriptions and read or write them through the format. Counts and
 * objects coming from a stream are checked before use, and a refusal is raised through
 * ErreurLectureFlux.
 */
#include "serialisation/parametres/SerialisationGenerique.h"

#include <cstring>
#include <new>

#include <QIODevice>

#include "core/objets/ObjetPossede.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/rtti/Descriptions.h"

RESOURCESTRING(SerialisationGenerique_RS_ErreurLectureFlux, u"Erreur de lecture du flux");
RESOURCESTRING(SerialisationGenerique_RS_SerialisateursIncompatibles,
               u"Les types sérialisateurs de paramètres sont incompatibles.");

// Names go by position and must follow the order of the enumerators.
RTTI_DECRIRE_TYPE(TypeModeParametre, t) {
  DecrireEnumeration<TypeModeParametre>(
      t, "TypeModeParametre", {"mpEntrant", "mpSortant", "mpParReference", "mpRegles32En64"});
}

// Each mode sets the bit of its own rank: mpEntrant with mpParReference gives 1 + 4 = 5. The ranks
// are therefore part of the wire format, and reordering the enumerators would change it.
uint8_t OctetModes(TypeModesParametre AModes) {
  uint8_t octet = 0;
  for (int m = mpEntrant; m <= mpRegles32En64; ++m)
    if (AModes.Contains(static_cast<TypeModeParametre>(m))) octet |= static_cast<uint8_t>(1u << m);
  return octet;
}

// Bits above the last mode are ignored: 21 (16 + 4 + 1) yields the same set as 5.
TypeModesParametre ModesDeOctet(uint8_t AOctet) {
  TypeModesParametre modes;
  for (int m = mpEntrant; m <= mpRegles32En64; ++m)
    if (AOctet & (1u << m)) modes.Include(static_cast<TypeModeParametre>(m));
  return modes;
}

void ErreurLectureFlux() {
  throw Exception(LoadResString(SerialisationGenerique_RS_ErreurLectureFlux));
}

// With 20 bytes left, a count of 20 passes and 21 is refused. A sequential device has no position
// to subtract, so what it can deliver at once is the limit.
void VerifierNombreLu(const ComPtr<IFormatter> &AFormateur, int64_t ANombre) {
  if (ANombre < 0) ErreurLectureFlux();
  QIODevice *flux = AFormateur ? AFormateur->GetFlux() : nullptr;
  if (!flux) return;  // a formatter without a stream has nothing to measure against
  const int64_t reste = flux->isSequential() ? flux->bytesAvailable() : flux->size() - flux->pos();
  if (ANombre > reste) ErreurLectureFlux();
}

// -- Element storage and containers --

namespace {
// Storage takes values of any type up to this alignment. Memory from the aligned operator new must
// go back through the aligned delete, so both functions below use this constant.
constexpr std::align_val_t AlignementStockage{alignof(std::max_align_t)};

std::byte *AllouerZeros(std::size_t taille) {
  auto *p = static_cast<std::byte *>(::operator new(taille ? taille : 1, AlignementStockage));
  std::memset(p, 0, taille ? taille : 1);
  return p;
}
void Desallouer(void *p) {
  ::operator delete(p, AlignementStockage);
}

// Distance between two elements: the native size rounded up to the alignment, so that each element
// is aligned like the first. Size 10 with alignment 4 gives 13 / 4 * 4 = 12; an alignment of 0
// counts as 1.
std::size_t Pas(ISerialisateurParametre *s) {
  const std::size_t a = s->GetAlignementNatif() ? s->GetAlignementNatif() : 1;
  return (s->GetTailleNative() + a - 1) / a * a;
}
}  // namespace

// nombre_ starts at 0 and grows as elements are built, so it tells at any moment how many need
// finalising.
TStockageElements::TStockageElements(const ComPtr<ISerialisateurParametre> &AElement,
                                     std::size_t ANombre)
    : element_(AElement), nombre_(0), pas_(Pas(AElement.get())) {
  octets_ = AllouerZeros(ANombre * pas_);
  // The destructor does not run when a constructor throws, so this guard undoes the work. If the
  // third element fails, nombre_ is 2 and elements 1 and 0 are finalised before the bytes are
  // freed.
  auto annuler = ALaSortie([this] {
    for (std::size_t i = nombre_; i > 0; --i) element_->FinaliserValeur(Element(i - 1));
    Desallouer(octets_);
  });
  for (; nombre_ < ANombre; ++nombre_) element_->InitialiserValeur(Element(nombre_));
  // Everything is built: from here on the destructor has charge of it.
  annuler.release();
}

TStockageElements::~TStockageElements() {
  if (!octets_) return;
  for (std::size_t i = nombre_; i > 0; --i) element_->FinaliserValeur(Element(i - 1));
  Desallouer(octets_);
  octets_ = nullptr;
}

TConteneurParametre::TConteneurParametre(const QString &ANom,
                                         const ComPtr<ISerialisateurParametre> &ASerialisateur)
    : FNom(ANom), serialisateur_(ASerialisateur) {
  stockage_ = AllouerZeros(serialisateur_->GetTailleNative());
  // Covers a throw from InitialiserValeur alone: the bytes are freed, but no value is finalised
  // since none was completed.
  auto desallouer = ALaSortie([this] { Desallouer(stockage_); });
  serialisateur_->InitialiserValeur(stockage_);
  desallouer.release();
  // Starts on the container's own storage. The destructor works from stockage_, so moving this
  // public pointer elsewhere does not change what is freed.
  FAdresseValeur = stockage_;
}

TConteneurParametre::~TConteneurParametre() {
  // The value may point into the sub-containers' or the storage's values: it goes first.
  serialisateur_->FinaliserValeur(stockage_);
  // FStockage and the sub-containers are members, so they are destroyed after this body has ended.
  Desallouer(stockage_);
}

// A negative count means none; cast as it is, it would become a huge size.
void TConteneurParametre::SetNombreSousConteneurs(int32_t ANombre) {
  sousConteneurs_.resize(static_cast<std::size_t>(ANombre < 0 ? 0 : ANombre));
}

// A negative index turns into a huge one, so at() refuses it with std::out_of_range like one past
// the end. An empty place gives null.
TConteneurParametre *TConteneurParametre::GetSousConteneur(int32_t AIndice) const {
  return sousConteneurs_.at(static_cast<std::size_t>(AIndice)).get();
}

// If at() refuses the index, nothing has been taken and the caller still owns AConteneur.
void TConteneurParametre::SetSousConteneur(int32_t AIndice, TConteneurParametre *AConteneur) {
  sousConteneurs_.at(static_cast<std::size_t>(AIndice)).reset(AConteneur);
}

// The number of places does not change, and the caller must destroy what it receives.
TConteneurParametre *TConteneurParametre::RetirerSousConteneur(int32_t AIndice) {
  return sousConteneurs_.at(static_cast<std::size_t>(AIndice)).release();
}

// -- Parameter descriptions --

TInfoParametreServiceInvocable::TInfoParametreServiceInvocable(
    const QString &ANom, TypeModesParametre AModes,
    const ComPtr<ISerialisateurParametre> &ASerialisateur)
    : TObjetInterfacable(false), Nom(ANom), ModesAPriori(AModes), Modes(AModes) {
  SetSerialisateur(ASerialisateur);
}

// The compatibility check needs both an old and a new serialiser. Null is therefore accepted and
// clears the field, after which any serialiser can be set.
void TInfoParametreServiceInvocable::SetSerialisateur(
    const ComPtr<ISerialisateurParametre> &ASerialisateur) {
  if (serialisateur_ && ASerialisateur && !ASerialisateur->EstCompatibleAvec(serialisateur_))
    throw Exception(LoadResString(SerialisationGenerique_RS_SerialisateursIncompatibles));
  serialisateur_ = ASerialisateur;
}

// Compares the whole set: adding mpParReference or mpRegles32En64 makes the answer false.
bool TInfoParametreServiceInvocable::EstEntrantSortantSansReference() const {
  return Modes == TypeModesParametre{mpEntrant, mpSortant};
}

// This and the forwarding methods below need a serialiser to be set; a default-constructed
// description has none.
TConteneurParametre *TInfoParametreServiceInvocable::CreerConteneur() const {
  return serialisateur_->CreerConteneur(Nom);
}
// NePasLibererLaValeur overrides the caller's wish: through Liberation, the serialiser is told to
// release only when asked to and the flag is off. CopierValeur and LibererValeur follow the same
// rule.
void TInfoParametreServiceInvocable::DetruireConteneur(TConteneurParametre *AConteneur,
                                                       bool ALibererValeur) const {
  serialisateur_->DetruireConteneur(AConteneur, Liberation(ALibererValeur));
}
void TInfoParametreServiceInvocable::CopierValeur(const void *ASource, void *ADestination,
                                                  bool ALibererAncienne) const {
  serialisateur_->CopierValeur(ASource, ADestination, Liberation(ALibererAncienne));
}
void TInfoParametreServiceInvocable::LibererValeur(void *AValeur, bool ALiberer) const {
  serialisateur_->LibererValeur(AValeur, Liberation(ALiberer));
}
void TInfoParametreServiceInvocable::SerialiserValeur(TConteneurParametre *AConteneur,
                                                      const ComPtr<IFormatter> &AFormateur,
                                                      bool AContenuSeulement,
                                                      TypeClasseFormatSerialisation AFormat) const {
  serialisateur_->SerialiserValeur(AConteneur, AFormateur, AContenuSeulement, AFormat);
}
void TInfoParametreServiceInvocable::DeserialiserValeur(
    TConteneurParametre *AConteneur, const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
    TypeClasseFormatSerialisation AFormat) const {
  serialisateur_->DeserialiserValeur(AConteneur, AFormateur, AContenuSeulement, AFormat);
}
int32_t TInfoParametreServiceInvocable::GetTaille() const {
  return serialisateur_->GetTaille();
}
int32_t TInfoParametreServiceInvocable::GetAlignement() const {
  return serialisateur_->GetAlignement();
}
bool TInfoParametreServiceInvocable::EstGere() const {
  return serialisateur_->EstGere();
}

// Assigns the field directly, without SetSerialisateur's compatibility check, because the stream
// replaces the description. A null object is accepted and leaves no serialiser.
void TInfoParametreServiceInvocable::LireSerialisateur(const ComPtr<IFormatter> &AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  ComPtr<IInterface> objet;
  AFormateur->ReadInterface(AFormat, objet);
  auto serialisateur = Supports<ISerialisateurParametre>(objet);
  // Another class named in the stream is not a serialiser: the description is unusable.
  if (objet && !serialisateur) ErreurLectureFlux();
  serialisateur_ = serialisateur;
}

// Sends ModesAPriori and no offset; the effective Modes stay local. Deserialiser must read the
// same fields in the same order.
void TInfoParametreServiceInvocable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteString(Nom);
  AFormateur->WriteByte(OctetModes(ModesAPriori));
  AFormateur->WriteInterface(ComPtr<IInterface>(serialisateur_), AFormat);
  AFormateur->WriteBoolean(NePasLibererLaValeur);
  AFormateur->WriteBoolean(PlusieursParametres);
}

void TInfoParametreServiceInvocable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadString(Nom);
  ModesAPriori = ModesDeOctet(AFormateur->ReadByte());
  // The effective modes do not travel in this form, so they start again from the declared ones.
  Modes = ModesAPriori;
  LireSerialisateur(AFormateur, AFormat);
  NePasLibererLaValeur = AFormateur->ReadBoolean();
  PlusieursParametres = AFormateur->ReadBoolean();
}

// Unlike Serialiser, this form carries an offset and the effective Modes. The offset is a
// parameter because the two callers count it differently.
void TInfoParametreServiceInvocable::EcrireV1(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation AFormat,
                                              int32_t AOffset) {
  AFormateur->WriteString(Nom);
  AFormateur->WriteInteger(AOffset);
  AFormateur->WriteByte(OctetModes(Modes));
  AFormateur->WriteInterface(ComPtr<IInterface>(serialisateur_), AFormat);
  AFormateur->WriteBoolean(NePasLibererLaValeur);
  AFormateur->WriteBoolean(PlusieursParametres);
}

void TInfoParametreServiceInvocable::LireV1(const ComPtr<IFormatter> &AFormateur,
                                            TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadString(Nom);
  AFormateur->ReadInteger();  // the reader lays the frame out itself
  ModesAPriori = ModesDeOctet(AFormateur->ReadByte());
  Modes = ModesAPriori;
  LireSerialisateur(AFormateur, AFormat);
  NePasLibererLaValeur = AFormateur->ReadBoolean();
  PlusieursParametres = AFormateur->ReadBoolean();
}

// An offset of 12 goes out as 8 and one of 4 as 0, while 0 stays 0 instead of becoming -4.
void TInfoParametreServiceInvocable::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  // The peer's frame has no result slot: its offsets are 4 lower.
  EcrireV1(AFormateur, AFormat, Offset == 0 ? 0 : Offset - 4);
}
void TInfoParametreServiceInvocable::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                    TypeClasseFormatSerialisation AFormat) {
  LireV1(AFormateur, AFormat);
}
// The offset goes out unshifted: for a record field it counts from the start of the record, not of
// the frame.
void TInfoParametreServiceInvocable::SerialiserSousParametre(
    const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat) {
  EcrireV1(AFormateur, AFormat, Offset);
}
void TInfoParametreServiceInvocable::DeserialiserSousParametre(
    const ComPtr<IFormatter> &AFormateur, TypeClasseFormatSerialisation AFormat) {
  LireV1(AFormateur, AFormat);
}

namespace {
void TracerModes(const ComPtr<IFormatter> &f, const QString &element, TypeModesParametre modes) {
  f->BeginWriteElement(element);
  for (int m = mpEntrant; m <= mpRegles32En64; ++m) {
    const auto mode = static_cast<TypeModeParametre>(m);
    if (!modes.Contains(mode)) continue;
    f->BeginWriteElement(QStringLiteral("Mode"));
    f->GetMethodesParametrees()->Write(&mode, 1, TypeInfo<TypeModeParametre>());
    f->EndWriteElement();
  }
  f->EndWriteElement();
}
}  // namespace

void TInfoParametreServiceInvocable::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) {
  const auto &f = AFormateur;
  f->BeginWriteElement(QStringLiteral("Classe"));
  f->WriteString(ClassName());
  f->EndWriteElement();
  f->BeginWriteElement(QStringLiteral("Nom"));
  f->WriteString(Nom);
  f->EndWriteElement();
  f->BeginWriteElement(QStringLiteral("Offset"));
  f->WriteInteger(Offset);
  f->EndWriteElement();
  TracerModes(f, QStringLiteral("ModesAPriori"), ModesAPriori);
  TracerModes(f, QStringLiteral("Modes"), Modes);
  f->BeginWriteElement(QStringLiteral("Serialisateur"));
  // Without a serialiser the element is still written, but empty.
  if (serialisateur_) AFormat->Serialiser(ComPtr<IInterface>(serialisateur_), f);
  f->EndWriteElement();
  f->BeginWriteElement(QStringLiteral("NePasLibererLaValeur"));
  f->WriteBoolean(NePasLibererLaValeur);
  f->EndWriteElement();
  f->BeginWriteElement(QStringLiteral("PlusieursParametres"));
  f->WriteBoolean(PlusieursParametres);
  f->EndWriteElement();
}

// -- Lists --

TInfoParametreServiceInvocable *TypeListeInfoParametresServiceInvocable::Ajouter(
    TInfoParametreServiceInvocable *AInfo) {
  // Owns AInfo while push_back may throw, so a failed insertion does not leak it; Relacher then
  // leaves it to the list.
  TObjetPossede<TInfoParametreServiceInvocable> possede(AInfo);
  elements_.push_back(AInfo);
  return possede.Relacher();
}

void TypeListeInfoParametresServiceInvocable::Vider() {
  // The list is emptied before the first Free, so code run by a destructor finds no half-freed
  // entries. Freeing goes from last to first.
  auto elements = std::move(elements_);
  elements_.clear();
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) (*it)->Free();
}

// ACopie must be another list, since it is emptied before the copy starts.
void TypeListeInfoParametresServiceInvocable::CopierDans(
    TypeListeInfoParametresServiceInvocable &ACopie) const {
  ACopie.Vider();
  for (const auto *p : elements_) {
    auto *c = ACopie.Ajouter(
        Creer<TInfoParametreServiceInvocable>(p->Nom, p->ModesAPriori, p->Serialisateur()));
    c->Offset = p->Offset;
    // The constructor set Modes to ModesAPriori, so the effective modes are copied over it. A
    // field added to the description must be added here too.
    c->Modes = p->Modes;
    c->NePasLibererLaValeur = p->NePasLibererLaValeur;
    c->PlusieursParametres = p->PlusieursParametres;
    c->EstIndiceTableau = p->EstIndiceTableau;
    c->Position = p->Position;
    c->OffsetNatif = p->OffsetNatif;
  }
}

void TypeListeInfoParametresServiceInvocable::Ecrire(const ComPtr<IFormatter> &AFormateur,
                                                     TypeClasseFormatSerialisation AFormat) const {
  AFormateur->WriteInteger(Nombre());
  for (auto *p : elements_) AFormat->Serialiser(p, AFormateur);
}

void TypeListeInfoParametresServiceInvocable::Lire(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation AFormat) {
  Vider();
  const int32_t nombre = AFormateur->ReadInteger();
  // Comes before the loop, so an excessive count is refused before any description is created.
  VerifierNombreLu(AFormateur, nombre);
  for (int32_t i = 0; i < nombre; ++i) {
    // Added before it is read: if Deserialiser throws, the list already owns the description and
    // will free it.
    auto *p = Ajouter(Creer<TInfoParametreServiceInvocable>());
    AFormat->Deserialiser(p, AFormateur);
  }
}

void TypeListeInfoParametresServiceInvocable::Tracer(const ComPtr<IFormatter> &AFormateur,
                                                     TypeClasseFormatSerialisation AFormat,
                                                     const QString &AElement) const {
  AFormateur->BeginWriteElement(AElement);
  for (auto *p : elements_) {
    AFormateur->BeginWriteElement(QStringLiteral("Parametre"));
    AFormat->Serialiser(p, AFormateur);
    AFormateur->EndWriteElement();
  }
  AFormateur->EndWriteElement();
}
