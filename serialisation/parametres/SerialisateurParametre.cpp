/*
 * Builds, from a type's description, a tree of serialisers that handle values known only by their
 * address: initialise, copy, write, read, release and finalise. Fabriquer chooses the class for
 * each kind and recurses into fields and elements. Each serialiser keeps two layouts apart, the
 * 32-bit one that is described to a peer and the native one used to reach memory. The tree can
 * itself be written and read; a tree read that way has no local type, so it works out its own
 * native layout, and AMemeForme compares it with a local one. A value must be initialised before
 * any other operation and finalised last.
 */
#include "serialisation/parametres/SerialisateurParametre.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/ALaSortie.h"
#include "platform/base/Booleen.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/formateurs/I_BinaryFormatter.h"

RESOURCESTRING(SerialisateurParametre_RS_TypeInterdit,
               u"Type interdit dans une structure de ce genre");
RESOURCESTRING(SerialisateurParametre_RS_TailleTableauFixe,
               u"Erreur dans le calcul de la taille d'un tableau de taille fixe");
RESOURCESTRING(SerialisateurParametre_RS_TailleRecord_S,
               u"La taille du type enregisrement %1 n'a pas la valeur attendue.");
// The first placeholder takes the record's name and the second the field's, in the order
// FabriquerRecord passes them.
RESOURCESTRING(SerialisateurParametre_RS_DecalageChamp_SS,
               u"Le décalage du champ %1.%2 n'a pas la valeur attendue.");
RESOURCESTRING(SerialisateurParametre_RS_SansConteneur,
               u"Un tableau ouvert ne se lit que dans son conteneur.");

namespace {
// A description from a peer may not ask for more memory than one message can carry.
constexpr int64_t TailleMaxDescription = 64 * 1024 * 1024;

// Bounds a size in bytes that came from a stream, before it is used for a layout or an allocation.
// Zero is accepted.
void VerifierTailleDecrite(int64_t taille) {
  if (taille < 0 || taille > TailleMaxDescription) ErreurLectureFlux();
}

// Rounds up to the next multiple: 5 with 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8. A multiple of
// 1 or less returns the value as it is, which also avoids a division by zero.
int64_t Arrondir(int64_t valeur, int64_t multiple) {
  return multiple <= 1 ? valeur : (valeur + multiple - 1) / multiple * multiple;
}

// Writes and reads a value by its address, the fast way when the serialiser is one of ours.
TSerialisateurParametre *Notre(ISerialisateurParametre *s) {
  // Gives null for a null pointer and for another implementation of the interface, so callers test
  // the result before using it.
  return dynamic_cast<TSerialisateurParametre *>(s);
}
}  // namespace

// -- Base --

TConteneurParametre *TSerialisateurParametre::CreerConteneur(const QString &ANom) {
  // The plain container, without sub-containers. Records and arrays call this one first and then
  // add theirs.
  return new TConteneurParametre(ANom, Moi());
}

// Takes ownership of the container. The guard deletes it on leaving, after LibererValeur has
// worked on the address it holds, and also if that call throws.
void TSerialisateurParametre::DetruireConteneur(TConteneurParametre *AConteneur,
                                                bool ALibererValeur) {
  if (!AConteneur) return;
  std::unique_ptr<TConteneurParametre> garde(AConteneur);
  LibererValeur(AConteneur->FAdresseValeur, ALibererValeur);
}

// A loose test on the 32-bit size and alignment alone: two different classes with the same figures
// pass. AMemeForme is the strict one, which also asks for the same class.
bool TSerialisateurParametre::EstCompatibleAvec(const ComPtr<ISerialisateurParametre> &AAutre) {
  return AAutre && AAutre->GetTaille() == GetTaille() && AAutre->GetAlignement() == GetAlignement();
}

// Compares the dynamic classes, so a derived serialiser does not match its parent. A null or
// foreign serialiser gives false. Classes whose size does not tell them apart override this.
bool TSerialisateurParametre::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = Notre(ARecu);
  return recu && typeid(*recu) == typeid(*this) && ARecu->GetTaille() == GetTaille();
}

// Writes the class name first, then leaves the figures proper to each class to TracerPropre, which
// subclasses override.
void TSerialisateurParametre::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  AFormateur->BeginWriteElement(QStringLiteral("Classe"));
  AFormateur->WriteString(ClassName());
  AFormateur->EndWriteElement();
  TracerPropre(AFormateur, AFormat);
}

namespace {
void ElementTrace(const ComPtr<IFormatter> &f, const char *nom, int32_t valeur) {
  f->BeginWriteElement(QString::fromLatin1(nom));
  f->WriteInteger(valeur);
  f->EndWriteElement();
}
}  // namespace

// -- Raw --

int32_t TSerialisateurParametreRaw::TailleArrondie(int32_t ATailleUtile) {
  if (ATailleUtile <= 1) return 1;
  if (ATailleUtile == 2) return 2;
  if (ATailleUtile == 3) return 4;
  return ATailleUtile;
}

// An alignment of -1 means the useful size itself, and a native size of 0 means the rounded size.
// For example (3, -1, 0) gives a useful size of 3, a size of 4, an alignment of 3 and a native
// size of 4.
void TSerialisateurParametreRaw::Initialiser(int32_t ATailleUtile, int32_t AAlignement,
                                             std::size_t ATailleNative) {
  tailleUtile_ = ATailleUtile;
  taille_ = TailleArrondie(ATailleUtile);
  alignement_ = AAlignement == -1 ? ATailleUtile : AAlignement;
  tailleNative_ = ATailleNative ? ATailleNative : static_cast<std::size_t>(taille_);
}

ComPtr<ISerialisateurParametre> TSerialisateurParametreRaw::Creer(int32_t ATailleUtile,
                                                                  int32_t AAlignement,
                                                                  std::size_t ATailleNative) {
  auto *s = ::Creer<TSerialisateurParametreRaw>(true);
  // The pointer holds the new object before Initialiser runs, and the object is created to be
  // freed at its last release.
  ComPtr<ISerialisateurParametre> r(s);
  s->Initialiser(ATailleUtile, AAlignement, ATailleNative);
  return r;
}

// For types whose bytes may hold patterns that are no value of the type: the boolean and the sets.
// The type given must be one of these, and a set must have its element type, because
// TerminerLecture reads that element's range.
ComPtr<ISerialisateurParametre> TSerialisateurParametreRaw::CreerBorne(const TTypeInfo *ATypeInfo) {
  auto *s = ::Creer<TSerialisateurParametreRaw>(true);
  ComPtr<ISerialisateurParametre> r(s);
  if (ATypeInfo == TypeInfo<bool>())
    s->Initialiser(1, -1, sizeof(bool));
  else
    s->Initialiser(TailleEnsemble(ATypeInfo, false), 1, ATypeInfo->Taille);
  // Remembering the type is what switches on the correction in TerminerLecture; a serialiser made
  // by Creer leaves it unset and its bytes are kept as read.
  s->borne_ = ATypeInfo;
  return r;
}

// Called after reading, on one value by Lire or on a whole block by LireElements. The values must
// follow each other at exactly tailleNative_ bytes, since that is the step used here.
void TSerialisateurParametreRaw::TerminerLecture(void *AValeurs, std::size_t ANombre) const {
  if (!borne_) return;
  if (borne_ == TypeInfo<bool>()) {
    NormaliserOctetsBooleens(AValeurs, ANombre);
    return;
  }
  // A set: bit b of its bytes is ordinal (Low div 8) * 8 + b; a bit past the element type's
  // range names no element, and operations on the set would see it all the same.
  const TTypeInfo *element = borne_->TypeElement;
  // The ordinal of bit 0 in the first byte. With elements 10 to 20 it is 10 / 8 * 8 = 8.
  const int64_t premier = element->MinValue / 8 * 8;
  auto *octets = static_cast<unsigned char *>(AValeurs);
  for (std::size_t v = 0; v < ANombre; ++v, octets += tailleNative_)
    for (std::size_t i = 0; i < tailleNative_; ++i)
      for (int bit = 0; bit < 8; ++bit) {
        // Continuing with 10 to 20: byte 0 covers 8 to 15 and loses the bits for 8 and 9, byte 1
        // covers 16 to 23 and loses those for 21 to 23. In a native set wider than the wire form,
        // bits beyond the maximum are cleared in the same way.
        const int64_t ordinal = premier + static_cast<int64_t>(i) * 8 + bit;
        if (ordinal < element->MinValue || ordinal > element->MaxValue)
          octets[i] = static_cast<unsigned char>(octets[i] & ~(1u << bit));
      }
}

// Copies the native bytes, not the useful ones. Overlapping ranges are allowed by memmove, and
// there is no earlier value to release, so the flag is ignored.
void TSerialisateurParametreRaw::CopierValeur(const void *ASource, void *ADestination, bool) {
  if (ASource != ADestination) std::memmove(ADestination, ASource, tailleNative_);
}
// Nothing is owned, so releasing a raw value and initialising it come to the same thing: all its
// native bytes become zero.
void TSerialisateurParametreRaw::LibererValeur(void *AValeur, bool) {
  std::memset(AValeur, 0, tailleNative_);
}
void TSerialisateurParametreRaw::InitialiserValeur(void *AValeur) {
  std::memset(AValeur, 0, tailleNative_);
}

// Only the useful bytes travel, taken from the start of the value. One of 1 useful byte stored in
// 4 native ones sends its first byte, the low one on a little-endian machine.
void TSerialisateurParametreRaw::Ecrire(const void *AValeur, const ComPtr<IFormatter> &AFormateur,
                                        bool, TypeClasseFormatSerialisation) {
  // A negative size counts as 0; converted directly to an unsigned type it would become a huge
  // length.
  const auto utile = static_cast<std::size_t>(tailleUtile_ < 0 ? 0 : tailleUtile_);
  if (utile <= tailleNative_) {
    AFormateur->WriteBuffer(AValeur, static_cast<int64_t>(utile));
    return;
  }
  // A value narrower in memory than on the wire (none made here) travels zero-padded.
  std::vector<std::byte> octets(utile);
  std::memcpy(octets.data(), AValeur, tailleNative_);
  AFormateur->WriteBuffer(octets.data(), static_cast<int64_t>(utile));
}

// The reverse of Ecrire: the useful bytes go to the start of the value and the rest is cleared, so
// nothing of the former value remains. With 1 useful byte out of 4, bytes 1 to 3 become zero. The
// correction of booleans and sets comes last, once all the bytes are in place.
void TSerialisateurParametreRaw::Lire(void *AValeur, TConteneurParametre *,
                                      const ComPtr<IFormatter> &AFormateur, bool,
                                      TypeClasseFormatSerialisation) {
  const auto utile = static_cast<std::size_t>(tailleUtile_ < 0 ? 0 : tailleUtile_);
  if (utile <= tailleNative_) {
    AFormateur->ReadBuffer(AValeur, static_cast<int64_t>(utile));
    std::memset(static_cast<std::byte *>(AValeur) + utile, 0, tailleNative_ - utile);
    TerminerLecture(AValeur, 1);
    return;
  }
  // The stream is asked whether it can back this many bytes before the buffer is allocated. Of the
  // bytes then read, the first tailleNative_ are kept.
  VerifierNombreLu(AFormateur, static_cast<int64_t>(utile));
  std::vector<std::byte> octets(utile);
  AFormateur->ReadBuffer(octets.data(), static_cast<int64_t>(utile));
  std::memcpy(AValeur, octets.data(), tailleNative_);
}

// The rounded size is not sent: the reader derives it again from the useful size.
void TSerialisateurParametreRaw::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                            TypeClasseFormatSerialisation) {
  AFormateur->WriteInteger(tailleUtile_);
  AFormateur->WriteInteger(alignement_);
}

// Common start of both readings. With no local type at hand, the native size becomes the rounded
// size. The alignment set through -1 is provisional, and could be 0 for an empty value; both
// callers replace it.
void TSerialisateurParametreRaw::LireTailleUtile(const ComPtr<IFormatter> &AFormateur) {
  const int32_t utile = AFormateur->ReadInteger();
  VerifierTailleDecrite(utile);
  Initialiser(utile, -1, 0);
}

void TSerialisateurParametreRaw::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation) {
  LireTailleUtile(AFormateur);
  const int32_t alignement = AFormateur->ReadInteger();
  // A layout is rounded to the alignment: 0 or less would divide by zero or run backwards.
  if (alignement < 1 || alignement > TailleMaxDescription) ErreurLectureFlux();
  // Set after Initialiser, which had put the useful size there.
  alignement_ = alignement;
}

// The compact form carries the useful size alone, so the reader has to choose the alignment by
// itself.
void TSerialisateurParametreRaw::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation) {
  AFormateur->WriteInteger(tailleUtile_);
}

void TSerialisateurParametreRaw::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation) {
  LireTailleUtile(AFormateur);
  // The alignment is taken from the rounded size, which is 1 at least and so can be divided by. A
  // useful size of 3 gives an alignment of 4 here, where the -1 of Initialiser would have given 3.
  alignement_ = taille_;
}

void TSerialisateurParametreRaw::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation) {
  ElementTrace(AFormateur, "TailleUtile", tailleUtile_);
  ElementTrace(AFormateur, "Taille", taille_);
  ElementTrace(AFormateur, "Alignement", alignement_);
}

// The useful size is compared rather than the rounded one: 3 and 4 both occupy 4 bytes, yet differ
// in what they send. The alignment plays no part.
bool TSerialisateurParametreRaw::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreRaw *>(ARecu);
  return recu && typeid(*recu) == typeid(*this) && recu->tailleUtile_ == tailleUtile_;
}

// Handled as raw bytes, but under a class of its own, so that AMemeForme tells a floating-point
// number of 8 bytes from an integer of 8 bytes. Size, alignment and native size are all ATaille.
ComPtr<ISerialisateurParametre> TSerialisateurParametreFlottant::Creer(int32_t ATaille) {
  auto *s = ::Creer<TSerialisateurParametreFlottant>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->Initialiser(ATaille, -1, static_cast<std::size_t>(ATaille));
  return r;
}

// -- Interface --

namespace {
// Returns the slot itself by reference, so that std::exchange can replace the pointer held in the
// value.
IInterface *&Pointeur(void *valeur) {
  return *static_cast<IInterface **>(valeur);
}
IInterface *Pointeur(const void *valeur) {
  return *static_cast<IInterface *const *>(valeur);
}
}  // namespace

ComPtr<ISerialisateurParametre> TSerialisateurParametreInterface::Creer(const TGUID &AGuid) {
  auto *s = ::Creer<TSerialisateurParametreInterface>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->guid_ = AGuid;
  return r;
}

// Sets the slot without looking at what was there, because the memory is still raw; releasing a
// former pointer is the work of CopierValeur, LibererValeur and Lire.
void TSerialisateurParametreInterface::InitialiserValeur(void *AValeur) {
  Pointeur(AValeur) = nullptr;
}

// The new reference is taken before the old one is released: if both slots hold the same object,
// or the old object keeps the source alive, the count cannot reach zero in between. The slot
// already has its new value when _Release runs, in case that runs other code.
void TSerialisateurParametreInterface::CopierValeur(const void *ASource, void *ADestination, bool) {
  IInterface *source = Pointeur(ASource);
  if (source) source->_AddRef();
  IInterface *ancien = std::exchange(Pointeur(ADestination), source);
  if (ancien) ancien->_Release();
}

// The slot is emptied before the release, so a second call finds null and does nothing. The
// reference count decides the object's life, hence the unused flag.
void TSerialisateurParametreInterface::LibererValeur(void *AValeur, bool) {
  if (IInterface *ancien = std::exchange(Pointeur(AValeur), nullptr)) ancien->_Release();
}

// In full, the formatter writes the object through WriteInterface, null included. With content
// only, the format writes just the object's fields, and a null pointer writes nothing at all; Lire
// relies on the same convention.
void TSerialisateurParametreInterface::Ecrire(const void *AValeur,
                                              const ComPtr<IFormatter> &AFormateur,
                                              bool AContenuSeulement,
                                              TypeClasseFormatSerialisation AFormat) {
  ComPtr<IInterface> valeur(Pointeur(AValeur));
  if (!AContenuSeulement)
    AFormateur->WriteInterface(valeur, AFormat);
  else if (valeur)
    AFormat->Serialiser(valeur, AFormateur);
}

void TSerialisateurParametreInterface::Lire(void *AValeur, TConteneurParametre *,
                                            const ComPtr<IFormatter> &AFormateur,
                                            bool AContenuSeulement,
                                            TypeClasseFormatSerialisation AFormat) {
  // Content only: the fields are read into the object already in the slot. A null slot reads
  // nothing, which matches what Ecrire does for null, so writer and reader must agree on whether
  // there is an object.
  if (AContenuSeulement) {
    if (IInterface *valeur = Pointeur(AValeur))
      AFormat->Deserialiser(ComPtr<IInterface>(valeur), AFormateur);
    return;
  }
  ComPtr<IInterface> objet;
  AFormateur->ReadInterface(AFormat, objet);
  // Kept only as the declared interface: the slot holds that interface's pointer.
  void *declaree = nullptr;
  // A successful QueryInterface returns a pointer with its own reference, which the slot takes
  // over, while objet releases the one it holds. An object that does not offer the declared
  // interface leaves the slot null.
  if (objet && objet->QueryInterface(guid_, &declaree) != S_OK) declaree = nullptr;
  if (IInterface *ancien = std::exchange(Pointeur(AValeur), static_cast<IInterface *>(declaree)))
    ancien->_Release();
}

// Interface slots share the same size and alignment, so the declared GUID is what separates them,
// here and in AMemeForme.
bool TSerialisateurParametreInterface::EstCompatibleAvec(
    const ComPtr<ISerialisateurParametre> &AAutre) {
  auto autre = Supports<ISerialisateurParametreInterface>(AAutre);
  return TSerialisateurParametre::EstCompatibleAvec(AAutre) && autre && autre->GetGuid() == guid_;
}

bool TSerialisateurParametreInterface::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreInterface *>(ARecu);
  return recu && typeid(*recu) == typeid(*this) && recu->guid_ == guid_;
}

// The GUID is the whole description: size and alignment do not depend on the interface.
void TSerialisateurParametreInterface::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation) {
  AFormateur->WriteGuid(guid_);
}
void TSerialisateurParametreInterface::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                    TypeClasseFormatSerialisation) {
  AFormateur->ReadGuid(guid_);
}
void TSerialisateurParametreInterface::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                    TypeClasseFormatSerialisation) {
  AFormateur->BeginWriteElement(QStringLiteral("Guid"));
  AFormateur->WriteGuid(guid_);
  AFormateur->EndWriteElement();
}

// -- Object --

namespace {
TObjetInterfacable *&Objet(void *valeur) {
  return *static_cast<TObjetInterfacable **>(valeur);
}
}  // namespace

ComPtr<ISerialisateurParametre> TSerialisateurParametreObject::Creer() {
  return ComPtr<ISerialisateurParametre>(::Creer<TSerialisateurParametreObject>(true));
}
void TSerialisateurParametreObject::InitialiserValeur(void *AValeur) {
  Objet(AValeur) = nullptr;
}

// Copies the pointer, not the object: afterwards both slots designate the same one, with no count
// kept between them. The flag says whether the destination owned its former object.
void TSerialisateurParametreObject::CopierValeur(const void *ASource, void *ADestination,
                                                 bool ALibererAncienne) {
  TObjetInterfacable *source = *static_cast<TObjetInterfacable *const *>(ASource);
  TObjetInterfacable *&destination = Objet(ADestination);
  // Copying a slot onto one that already holds the same object must stop here, or Free would
  // destroy the object about to be stored.
  if (source == destination) return;
  if (ALibererAncienne && destination) destination->Free();
  destination = source;
}

// The slot is emptied in either case; the object is freed only if the flag says that the value
// owns it. Without the flag it stays alive for its owner.
void TSerialisateurParametreObject::LibererValeur(void *AValeur, bool ALiberer) {
  TObjetInterfacable *objet = std::exchange(Objet(AValeur), nullptr);
  if (ALiberer && objet) objet->Free();
}

void TSerialisateurParametreObject::Ecrire(const void *AValeur,
                                           const ComPtr<IFormatter> &AFormateur,
                                           bool AContenuSeulement,
                                           TypeClasseFormatSerialisation AFormat) {
  TObjetInterfacable *objet = *static_cast<TObjetInterfacable *const *>(AValeur);
  if (!AContenuSeulement)
    AFormateur->WriteObject(objet, AFormat);
  else if (objet)
    AFormat->Serialiser(objet, AFormateur);
}

// Follows the two modes of Ecrire: content only fills the object already in the slot, or reads
// nothing when there is none.
void TSerialisateurParametreObject::Lire(void *AValeur, TConteneurParametre *,
                                         const ComPtr<IFormatter> &AFormateur,
                                         bool AContenuSeulement,
                                         TypeClasseFormatSerialisation AFormat) {
  if (AContenuSeulement) {
    if (TObjetInterfacable *objet = Objet(AValeur)) AFormat->Deserialiser(objet, AFormateur);
    return;
  }
  // The object returned belongs to the caller of ReadObject, so the slot becomes its holder and
  // LibererValeur with the flag set frees it.
  Objet(AValeur) = AFormateur->ReadObject(AFormat);
}

// -- String --

ComPtr<ISerialisateurParametre> TSerialisateurParametreString::Creer() {
  return ComPtr<ISerialisateurParametre>(::Creer<TSerialisateurParametreString>(true));
}
// Builds a QString in raw memory. From here on the slot holds a live object that FinaliserValeur
// has to destroy.
void TSerialisateurParametreString::InitialiserValeur(void *AValeur) {
  new (AValeur) QString();
}
void TSerialisateurParametreString::FinaliserValeur(void *AValeur) {
  static_cast<QString *>(AValeur)->~QString();
}
void TSerialisateurParametreString::CopierValeur(const void *ASource, void *ADestination, bool) {
  *static_cast<QString *>(ADestination) = *static_cast<const QString *>(ASource);
}
// Releasing empties the text but keeps the QString alive, so the slot can be assigned or read
// again. Only FinaliserValeur ends its life.
void TSerialisateurParametreString::LibererValeur(void *AValeur, bool) {
  static_cast<QString *>(AValeur)->clear();
}
void TSerialisateurParametreString::Ecrire(const void *AValeur,
                                           const ComPtr<IFormatter> &AFormateur, bool,
                                           TypeClasseFormatSerialisation) {
  AFormateur->WriteString(*static_cast<const QString *>(AValeur));
}
void TSerialisateurParametreString::Lire(void *AValeur, TConteneurParametre *,
                                         const ComPtr<IFormatter> &AFormateur, bool,
                                         TypeClasseFormatSerialisation) {
  AFormateur->ReadString(*static_cast<QString *>(AValeur));
}

// -- Value access shared by the containers --

void TSerialisateurParametre::SerialiserValeur(TConteneurParametre *AConteneur,
                                               const ComPtr<IFormatter> &AFormateur,
                                               bool AContenuSeulement,
                                               TypeClasseFormatSerialisation AFormat) {
  Ecrire(AConteneur->FAdresseValeur, AFormateur, AContenuSeulement, AFormat);
}

// Passes the container along with the address because an open array keeps the elements it reads in
// the container. The other kinds in this unit leave that argument unnamed.
void TSerialisateurParametre::DeserialiserValeur(TConteneurParametre *AConteneur,
                                                 const ComPtr<IFormatter> &AFormateur,
                                                 bool AContenuSeulement,
                                                 TypeClasseFormatSerialisation AFormat) {
  Lire(AConteneur->FAdresseValeur, AConteneur, AFormateur, AContenuSeulement, AFormat);
}

// -- Record --

void TSerialisateurParametreRecord::AjouterChamp(
    const QString &ANom, const ComPtr<ISerialisateurParametre> &ASerialisateur,
    std::size_t AOffsetNatif) {
  // The list receives a new description and returns it to be filled in. Its 32-bit offset stays
  // unset until CalculerDisposition runs, which must therefore follow the last field added.
  auto *champ = champs_.Ajouter(Creer<TInfoParametreServiceInvocable>());
  champ->Nom = ANom;
  champ->ModesAPriori = champ->Modes = TypeModesParametre{mpEntrant};
  champ->SetSerialisateur(ASerialisateur);
  champ->OffsetNatif = AOffsetNatif;
}

// Places the fields in order in both layouts. Fields of 1 and 4 bytes with alignments 1 and 4 get
// offsets 0 and 4 and a size of 8; in compact form, offsets 0 and 1 and a size of 5. With AType
// the native offsets given to AjouterChamp are kept; without it they are computed here as well.
void TSerialisateurParametreRecord::CalculerDisposition(bool ACompact, const TTypeInfo *AType) {
  compact_ = ACompact;
  int64_t courant = 0, alignementMax = 1;
  std::size_t natif = 0, alignementNatifMax = 1;
  for (auto *champ : champs_) {
    // A field whose description came without a serialiser has no size to place, so the record is
    // refused.
    if (!champ->Serialisateur()) ErreurLectureFlux();
    const int64_t alignement = std::max<int64_t>(1, champ->GetAlignement());
    if (!ACompact) courant = Arrondir(courant, alignement);
    // The sum runs in 64 bits and is checked before each conversion to a 32-bit offset, since many
    // fields of allowed size can pass that limit together.
    if (courant > std::numeric_limits<int32_t>::max()) ErreurLectureFlux();
    champ->Offset = static_cast<int32_t>(courant);
    courant += champ->GetTaille();
    alignementMax = std::max(alignementMax, alignement);
    // No local type: the native layout is built from the serialisers, each field rounded up to its
    // native alignment. Native sizes 1 and 8 with alignments 1 and 8 give offsets 0 and 8 and a
    // total of 16.
    if (!AType) {
      ISerialisateurParametre *s = champ->Serialisateur().get();
      const std::size_t a = std::max<std::size_t>(1, s->GetAlignementNatif());
      natif = (natif + a - 1) / a * a;
      champ->OffsetNatif = natif;
      natif += s->GetTailleNative();
      alignementNatifMax = std::max(alignementNatifMax, a);
    }
  }
  // A compact record has no padding at its end either, and counts as aligned on 1 inside another
  // record.
  if (ACompact) alignementMax = 1;
  courant = Arrondir(courant, alignementMax);
  // Checked once more, because the last field and the final rounding come after the test in the
  // loop.
  if (courant > std::numeric_limits<int32_t>::max()) ErreurLectureFlux();
  taille_ = static_cast<int32_t>(courant);
  alignement_ = static_cast<int32_t>(alignementMax);
  // The real type gives its own size, which may include padding that the fields alone do not show.
  // Its alignment is the largest of its fields', and 1 with no fields.
  if (AType) {
    tailleNative_ = AType->Taille;
    alignementNatif_ = 1;
    for (const auto &c : AType->Champs) alignementNatif_ = std::max(alignementNatif_, c.Alignement);
  } else {
    // Rounded up to the largest alignment, so that records placed one after another in an array
    // keep their fields aligned.
    tailleNative_ = (natif + alignementNatifMax - 1) / alignementNatifMax * alignementNatifMax;
    alignementNatif_ = alignementNatifMax;
  }
}

// One field that needs managing is enough for the whole record to need it.
bool TSerialisateurParametreRecord::EstGere() {
  return std::any_of(champs_.begin(), champs_.end(),
                     [](TInfoParametreServiceInvocable *c) { return c->EstGere(); });
}

namespace {
std::byte *A(void *p, std::size_t offset) {
  return static_cast<std::byte *>(p) + offset;
}
const std::byte *A(const void *p, std::size_t offset) {
  return static_cast<const std::byte *>(p) + offset;
}
}  // namespace

// The bytes are zeroed first so that the padding between fields has a known content, then each
// field builds its own value over them.
void TSerialisateurParametreRecord::InitialiserValeur(void *AValeur) {
  std::memset(AValeur, 0, tailleNative_);
  std::size_t faits = 0;
  // Runs if a field's initialisation throws: the fields already built are finalised, the last one
  // first, and the others are left alone because they hold no value yet.
  auto finaliser = ALaSortie([&] {
    for (std::size_t i = faits; i > 0; --i) {
      auto *c = champs_[static_cast<int32_t>(i - 1)];
      c->Serialisateur()->FinaliserValeur(A(AValeur, c->OffsetNatif));
    }
  });
  for (auto *c : champs_) {
    c->Serialisateur()->InitialiserValeur(A(AValeur, c->OffsetNatif));
    // Counted only after success, so the field that failed is not finalised.
    ++faits;
  }
  // Every field is built: the guard is disarmed and the value now belongs to the caller.
  finaliser.release();
}

// Goes backwards, the reverse of the order in which InitialiserValeur built the fields.
void TSerialisateurParametreRecord::FinaliserValeur(void *AValeur) {
  for (int32_t i = champs_.Nombre(); i > 0; --i) {
    auto *c = champs_[i - 1];
    c->Serialisateur()->FinaliserValeur(A(AValeur, c->OffsetNatif));
  }
}

// Copies field by field rather than as one block, because each kind has its own rule: references
// to count, texts to share, objects to free or not. The padding is not copied.
void TSerialisateurParametreRecord::CopierValeur(const void *ASource, void *ADestination,
                                                 bool ALibererAncienne) {
  if (ASource == ADestination) return;
  for (auto *c : champs_)
    c->Serialisateur()->CopierValeur(A(ASource, c->OffsetNatif), A(ADestination, c->OffsetNatif),
                                     ALibererAncienne);
}

void TSerialisateurParametreRecord::LibererValeur(void *AValeur, bool ALiberer) {
  for (auto *c : champs_) c->Serialisateur()->LibererValeur(A(AValeur, c->OffsetNatif), ALiberer);
}

// Sub-container i always goes with field i, which DetruireConteneur depends on. The unique_ptr
// frees the partly built container if a field throws; release then gives it to the caller.
TConteneurParametre *TSerialisateurParametreRecord::CreerConteneur(const QString &ANom) {
  std::unique_ptr<TConteneurParametre> c(TSerialisateurParametre::CreerConteneur(ANom));
  c->SetNombreSousConteneurs(champs_.Nombre());
  for (int32_t i = 0; i < champs_.Nombre(); ++i)
    c->SetSousConteneur(i, champs_[i]->CreerConteneur());
  return c.release();
}

void TSerialisateurParametreRecord::DetruireConteneur(TConteneurParametre *AConteneur,
                                                      bool ALibererValeur) {
  if (!AConteneur) return;
  std::unique_ptr<TConteneurParametre> garde(AConteneur);
  // Both limits are tested, so a container with fewer sub-containers than there are fields is
  // accepted.
  for (int32_t i = 0; i < AConteneur->GetNombreSousConteneurs() && i < champs_.Nombre(); ++i) {
    // The sub-container is detached from its parent first; otherwise the parent's destruction at
    // the end would reach it a second time.
    TConteneurParametre *sous = AConteneur->RetirerSousConteneur(i);  // its serialiser frees it
    if (sous) champs_[i]->Serialisateur()->DetruireConteneur(sous, ALibererValeur);
  }
  LibererValeur(AConteneur->FAdresseValeur, ALibererValeur);
}

// The fields follow each other in declaration order, without names, padding or a count. The reader
// must therefore hold a description with the same fields in the same order.
void TSerialisateurParametreRecord::Ecrire(const void *AValeur,
                                           const ComPtr<IFormatter> &AFormateur,
                                           bool AContenuSeulement,
                                           TypeClasseFormatSerialisation AFormat) {
  for (auto *c : champs_)
    c->Serialisateur()->Ecrire(A(AValeur, c->OffsetNatif), AFormateur, AContenuSeulement, AFormat);
}

// The fields are read with no container, so an open array cannot be a field read this way: its
// Lire demands one.
void TSerialisateurParametreRecord::Lire(void *AValeur, TConteneurParametre *,
                                         const ComPtr<IFormatter> &AFormateur,
                                         bool AContenuSeulement,
                                         TypeClasseFormatSerialisation AFormat) {
  for (auto *c : champs_)
    c->Serialisateur()->Lire(A(AValeur, c->OffsetNatif), nullptr, AFormateur, AContenuSeulement,
                             AFormat);
}

void TSerialisateurParametreRecord::GetSousParametres(
    TypeListeInfoParametresServiceInvocable &ACopie) {
  champs_.CopierDans(ACopie);
}

// Checks the number of fields and the total size before comparing names and forms pair by pair, in
// order. Offsets are not compared one by one. A field whose local serialiser is not one of this
// unit's makes the result false.
bool TSerialisateurParametreRecord::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreRecord *>(ARecu);
  if (!recu || recu->champs_.Nombre() != champs_.Nombre() || recu->taille_ != taille_) return false;
  for (int32_t i = 0; i < champs_.Nombre(); ++i) {
    auto *local = Notre(champs_[i]->Serialisateur().get());
    if (champs_[i]->Nom != recu->champs_[i]->Nom || !local ||
        !local->AMemeForme(recu->champs_[i]->Serialisateur().get()))
      return false;
  }
  return true;
}

// Sends the packing flag and the fields but no offset or size: the reader computes them again from
// these.
void TSerialisateurParametreRecord::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                               TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteBoolean(compact_);
  champs_.Ecrire(AFormateur, AFormat);
}

// The flag comes first in the stream, yet is used last: the layout needs the sizes of all the
// fields. Called without a type, CalculerDisposition also works out the native offsets.
void TSerialisateurParametreRecord::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation AFormat) {
  const bool compact = AFormateur->ReadBoolean();
  champs_.Lire(AFormateur, AFormat);
  CalculerDisposition(compact);
}

// The compact form sends the size in place of the packing flag, and its fields always go through
// the sub-parameter format, whatever format was received.
void TSerialisateurParametreRecord::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation) {
  AFormateur->WriteInteger(taille_);
  champs_.Ecrire(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
}

void TSerialisateurParametreRecord::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                   TypeClasseFormatSerialisation) {
  // It still has to be read, so that the stream stands at the first field.
  AFormateur->ReadInteger();  // the size is computed again
  champs_.Lire(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
  // The packing flag is not in this form, so the fields are laid out with their alignments.
  CalculerDisposition(false);
}

void TSerialisateurParametreRecord::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                 TypeClasseFormatSerialisation AFormat) {
  ElementTrace(AFormateur, "Taille", taille_);
  champs_.Tracer(AFormateur, AFormat, QStringLiteral("InfoChamps"));
}

// -- Arrays --

TSerialisateurParametreTableau::TSerialisateurParametreTableau(bool ALibererAuDernierRelachement)
    : TSerialisateurParametre(ALibererAuDernierRelachement) {
  // Builds the two fixed entries that the class reaches by position: 0 for the elements, 1 for the
  // index. The first has no serialiser until SetSerialisateurElements or a reading supplies it,
  // hence the null tests elsewhere.
  auto *elements = sousParametres_.Ajouter(Creer<TInfoParametreServiceInvocable>());
  elements->Nom = QStringLiteral("Elements");
  elements->PlusieursParametres = true;
  auto *indice = sousParametres_.Ajouter(Creer<TInfoParametreServiceInvocable>());
  indice->Nom = QStringLiteral("Elements.@Indice");
  indice->PlusieursParametres = true;
  indice->EstIndiceTableau = true;
  // The index is described as a raw value of 4 bytes. It is the same for every array, so it is
  // never sent.
  indice->SetSerialisateur(TSerialisateurParametreRaw::Creer(4));
}

void TSerialisateurParametreTableau::SetSerialisateurElements(
    const ComPtr<ISerialisateurParametre> &ASerialisateur) {
  sousParametres_[0]->SetSerialisateur(ASerialisateur);
}

const ComPtr<ISerialisateurParametre> &TSerialisateurParametreTableau::SerialisateurElements()
    const {
  return sousParametres_[0]->Serialisateur();
}

// The distance in memory between two elements: the native size rounded up to the native alignment,
// so 6 bytes aligned on 4 give a step of 8. The element serialiser must be set.
std::size_t TSerialisateurParametreTableau::PasElements() const {
  ISerialisateurParametre *s = SerialisateurElements().get();
  const std::size_t a = std::max<std::size_t>(1, s->GetAlignementNatif());
  return (s->GetTailleNative() + a - 1) / a * a;
}

// An array whose elements are not described is refused before anything is built. The two
// sub-containers match the two entries made by the constructor.
TConteneurParametre *TSerialisateurParametreTableau::CreerConteneur(const QString &ANom) {
  if (!SerialisateurElements()) ErreurLectureFlux();
  std::unique_ptr<TConteneurParametre> c(TSerialisateurParametre::CreerConteneur(ANom));
  c->SetNombreSousConteneurs(2);
  c->SetSousConteneur(0, sousParametres_[0]->CreerConteneur());
  c->SetSousConteneur(1, sousParametres_[1]->CreerConteneur());
  return c.release();
}

void TSerialisateurParametreTableau::DetruireConteneur(TConteneurParametre *AConteneur,
                                                       bool ALibererValeur) {
  if (!AConteneur) return;
  std::unique_ptr<TConteneurParametre> garde(AConteneur);
  for (int32_t i = 0; i < AConteneur->GetNombreSousConteneurs() && i < 2; ++i) {
    TConteneurParametre *sous = AConteneur->RetirerSousConteneur(i);
    // The sub-containers are destroyed without releasing their values. The caller's flag goes only
    // to the array's own value below, whose LibererValeur decides what happens to the elements.
    if (sous) sousParametres_[i]->Serialisateur()->DetruireConteneur(sous, false);
  }
  LibererValeur(AConteneur->FAdresseValeur, ALibererValeur);
}

// True for the floating-point serialiser too, since it derives from the raw one.
bool TSerialisateurParametreTableau::ElementsBruts() const {
  return dynamic_cast<TSerialisateurParametreRaw *>(SerialisateurElements().get()) != nullptr;
}

// Tells whether all the elements can go in one buffer: returns the block's size in bytes, or 0 to
// treat them one by one. A thousand numbers of 8 bytes, 8 native and 8 apart, give 8000; elements
// of 1 useful byte kept in 4 give 0.
std::size_t TSerialisateurParametreTableau::TailleBlocBrut(
    int64_t ANombre, const std::function<const void *(int64_t)> &AElement,
    const ComPtr<IFormatter> &AFormateur) const {
  auto *brut = dynamic_cast<TSerialisateurParametreRaw *>(SerialisateurElements().get());
  // Fewer than two elements gain nothing from a block, and stopping here also means AElement is
  // never called on an empty array.
  if (ANombre < 2 || !brut || brut->GetTailleUtile() <= 0) return 0;
  const auto taille = static_cast<std::size_t>(brut->GetTailleUtile());
  // The useful size, the native size and the step must all be equal. Any difference means bytes in
  // memory that do not belong on the wire.
  if (taille != brut->GetTailleNative() || PasElements() != taille) return 0;
  // Every value kind keeps its elements side by side; checked all the same.
  const auto *premier = static_cast<const std::byte *>(AElement(0));
  // The distance from the first to the last element must be exactly that of an unbroken run: for 3
  // elements of 4 bytes, 8.
  const auto *dernier = static_cast<const std::byte *>(AElement(ANombre - 1));
  if (dernier - premier != static_cast<std::ptrdiff_t>((ANombre - 1) * taille)) return 0;
  // A text formatter makes one token of each buffer: only the binary one may take them at once.
  if (!Supports<IBinaryFormatter>(AFormateur)) return 0;
  return static_cast<std::size_t>(ANombre) * taille;
}

void TSerialisateurParametreTableau::EcrireElements(
    int64_t ANombre, const std::function<const void *(int64_t)> &AElement,
    const ComPtr<IFormatter> &AFormateur, bool AContenuSeulement,
    TypeClasseFormatSerialisation AFormat) {
  ISerialisateurParametre *element = SerialisateurElements().get();
  // Announces the described size of all the elements, so the formatter can make room once; the
  // product is computed in 64 bits.
  AFormateur->ReserverCapacite(ANombre * element->GetTaille());
  // Elements that travel as their bytes in memory go in one write: the same bytes as one write
  // each, without a call per element (a 1 MiB byte array is a million of them).
  if (const std::size_t bloc = TailleBlocBrut(ANombre, AElement, AFormateur)) {
    AFormateur->WriteBuffer(AElement(0), static_cast<int64_t>(bloc));
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i)
    element->Ecrire(AElement(i), AFormateur, AContenuSeulement, AFormat);
}

// The caller has already checked the count and built every element, since reading works on live
// values. Writer and reader may choose differently between block and loop, because the bytes are
// the same.
void TSerialisateurParametreTableau::LireElements(int64_t ANombre,
                                                  const std::function<void *(int64_t)> &AElement,
                                                  const ComPtr<IFormatter> &AFormateur,
                                                  bool AContenuSeulement,
                                                  TypeClasseFormatSerialisation AFormat) {
  ISerialisateurParametre *element = SerialisateurElements().get();
  const std::size_t bloc = TailleBlocBrut(
      ANombre, [&](int64_t i) -> const void * { return AElement(i); }, AFormateur);
  if (bloc) {
    AFormateur->ReadBuffer(AElement(0), static_cast<int64_t>(bloc));
    // The loop would correct booleans and sets in each Lire; the block needs the same correction,
    // done once over all its elements. The cast succeeds because a block size other than 0 already
    // required a raw serialiser.
    dynamic_cast<const TSerialisateurParametreRaw &>(*element).TerminerLecture(
        AElement(0), static_cast<std::size_t>(ANombre));
    return;
  }
  for (int64_t i = 0; i < ANombre; ++i)
    element->Lire(AElement(i), nullptr, AFormateur, AContenuSeulement, AFormat);
}

void TSerialisateurParametreTableau::GetSousParametres(
    TypeListeInfoParametresServiceInvocable &ACopie) {
  sousParametres_.CopierDans(ACopie);
}

// Two arrays match when they are of the same class and their elements match, recursively. Lengths
// do not enter into it; the fixed-size array adds its own test.
bool TSerialisateurParametreTableau::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreTableau *>(ARecu);
  if (!recu || typeid(*recu) != typeid(*this)) return false;
  auto *local = Notre(SerialisateurElements().get());
  return local && local->AMemeForme(recu->SerialisateurElements().get());
}

// Only the entry for the elements is sent, in the format received, so the nested descriptions keep
// the same form.
void TSerialisateurParametreTableau::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  AFormat->Serialiser(sousParametres_[0], AFormateur);
}

void TSerialisateurParametreTableau::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  AFormat->Deserialiser(sousParametres_[0], AFormateur);
  // Reading through a format does nothing if the stream gave no serialiser, so it is checked here,
  // before a size or a step is asked of it.
  if (!SerialisateurElements()) ErreurLectureFlux();
}

// The format received is replaced by the sub-parameter one, which the entry for the elements then
// uses for its own content.
void TSerialisateurParametreTableau::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation) {
  TFSSerialisationGeneriqueV1SousParametre::Classe()->Serialiser(sousParametres_[0], AFormateur);
}

void TSerialisateurParametreTableau::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                    TypeClasseFormatSerialisation) {
  TFSSerialisationGeneriqueV1SousParametre::Classe()->Deserialiser(sousParametres_[0], AFormateur);
  if (!SerialisateurElements()) ErreurLectureFlux();
}

// The trace shows both entries, the index included, although only the elements are part of the
// description sent.
void TSerialisateurParametreTableau::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  AFormateur->BeginWriteElement(QStringLiteral("SousParametreElements"));
  AFormat->Serialiser(sousParametres_[0], AFormateur);
  AFormateur->EndWriteElement();
  AFormateur->BeginWriteElement(QStringLiteral("SousParametreIndices"));
  AFormat->Serialiser(sousParametres_[1], AFormateur);
  AFormateur->EndWriteElement();
}

// -- Dynamic array --

namespace {
// A dynamic array read from a peer: its elements shared by the copies of the value.
using TBlocTableau = std::shared_ptr<TStockageElements>;
TBlocTableau &Bloc(void *valeur) {
  return *static_cast<TBlocTableau *>(valeur);
}
const TBlocTableau &Bloc(const void *valeur) {
  return *static_cast<const TBlocTableau *>(valeur);
}
}  // namespace

// With a type, values are the program's own arrays, handled through that type. With none, as for a
// description read from a stream, they are shared blocks of elements. The same choice must hold
// from InitialiserValeur to FinaliserValeur, as it decides what the slot contains.
ComPtr<ISerialisateurParametre> TSerialisateurParametreTableauDynamique::Creer(
    const ComPtr<ISerialisateurParametre> &AElements, const TTypeInfo *AType) {
  auto *s = ::Creer<TSerialisateurParametreTableauDynamique>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->SetSerialisateurElements(AElements);
  s->type_ = AType;
  return r;
}

// The size of the slot that leads to the elements, not of the elements themselves.
std::size_t TSerialisateurParametreTableauDynamique::GetTailleNative() {
  return type_ ? type_->Taille : sizeof(TBlocTableau);
}

// Builds the slot in raw memory: an empty array of the real type, or a null block.
void TSerialisateurParametreTableauDynamique::InitialiserValeur(void *AValeur) {
  if (type_)
    ::CreerValeur(type_, AValeur);
  else
    new (AValeur) TBlocTableau();
}

void TSerialisateurParametreTableauDynamique::FinaliserValeur(void *AValeur) {
  if (type_)
    ::DetruireValeur(type_, AValeur);
  else
    Bloc(AValeur).~TBlocTableau();
}

// The type's own function takes the destination first, the reverse of this method's order. In the
// other case both slots share one block, so a change to an element is seen through either.
void TSerialisateurParametreTableauDynamique::CopierValeur(const void *ASource, void *ADestination,
                                                           bool) {
  if (type_)
    ::CopierValeur(type_, ADestination, ASource);
  else
    Bloc(ADestination) = Bloc(ASource);
}

void TSerialisateurParametreTableauDynamique::LibererValeur(void *AValeur, bool ALiberer) {
  // The kinds that own something (objects) are released element by element with the flag
  // when this value is the last one holding them.
  // Raw elements own nothing: releasing one only zeroes it.
  if (ALiberer && !ElementsBruts()) {
    // For shared blocks, a count of 1 means that no other copy of the value can still reach the
    // elements. A null block counts 0 and has nothing to release.
    const bool dernier = type_ || Bloc(AValeur).use_count() == 1;
    if (dernier) {
      ISerialisateurParametre *element = SerialisateurElements().get();
      for (int64_t i = 0, n = Longueur(AValeur); i < n; ++i)
        element->LibererValeur(Element(AValeur, i), true);
    }
  }
  // The elements were released above, while they could still be reached; now the array itself is
  // emptied. The slot stays initialised and can be filled again.
  if (type_)
    ::ViderValeur(type_, AValeur);
  else
    Bloc(AValeur).reset();
}

// A null block is an empty array and gives 0.
int64_t TSerialisateurParametreTableauDynamique::Longueur(const void *AValeur) {
  if (type_) return LongueurTableau(type_, AValeur);
  const TBlocTableau &b = Bloc(AValeur);
  return b ? static_cast<int64_t>(b->Nombre()) : 0;
}

// For writing into an element. The index must be below Longueur; a null block has no element to
// give.
void *TSerialisateurParametreTableauDynamique::Element(void *AValeur, int64_t AIndice) {
  if (type_) return AdresseElement(type_, AValeur, AIndice);
  return Bloc(AValeur)->Element(static_cast<std::size_t>(AIndice));
}

// The variant for reading only, used when writing to the stream.
const void *TSerialisateurParametreTableauDynamique::ElementLu(const void *AValeur,
                                                               int64_t AIndice) {
  if (type_) return AdresseElementLu(type_, AValeur, AIndice);
  return Bloc(AValeur)->Element(static_cast<std::size_t>(AIndice));
}

// For blocks, this does not keep the elements: a new block replaces the slot's, and copies of the
// value keep the old one. Zero leaves a null block, which Longueur counts as empty.
void TSerialisateurParametreTableauDynamique::Redimensionner(void *AValeur, int64_t ANombre) {
  if (type_)
    RedimensionnerTableau(type_, AValeur, ANombre);
  else if (ANombre == 0)
    Bloc(AValeur).reset();
  else
    Bloc(AValeur) = std::make_shared<TStockageElements>(SerialisateurElements(),
                                                        static_cast<std::size_t>(ANombre));
}

void TSerialisateurParametreTableauDynamique::Ecrire(const void *AValeur,
                                                     const ComPtr<IFormatter> &AFormateur,
                                                     bool AContenuSeulement,
                                                     TypeClasseFormatSerialisation AFormat) {
  // The count goes first as a 32-bit integer, so a longer array is refused before anything is
  // written. An empty array is the count 0 with nothing after it.
  const int64_t n = Longueur(AValeur);
  if (n > std::numeric_limits<int32_t>::max()) ErreurLectureFlux();
  AFormateur->WriteInteger(static_cast<int32_t>(n));
  // Read-only access: the caller's array, shared with the value, is not copied.
  EcrireElements(
      n, [&](int64_t i) { return ElementLu(AValeur, i); }, AFormateur, AContenuSeulement, AFormat);
}

void TSerialisateurParametreTableauDynamique::Lire(void *AValeur, TConteneurParametre *,
                                                   const ComPtr<IFormatter> &AFormateur,
                                                   bool AContenuSeulement,
                                                   TypeClasseFormatSerialisation AFormat) {
  // The former content is dropped first, without freeing the objects its elements may point to.
  LibererValeur(AValeur, false);
  const int32_t n = AFormateur->ReadInteger();
  // Each element takes one byte of the stream at least: a count the stream cannot back is
  // refused before anything is allocated.
  VerifierNombreLu(AFormateur, n);
  // A byte array from a binary stream is its n bytes as they stand: taken whole, and shared with
  // the message when it ends it (the usual place of a large one) instead of copied.
  auto *brut = dynamic_cast<TSerialisateurParametreRaw *>(SerialisateurElements().get());
  // The direct path needs LireOctets, which belongs to the concrete binary formatter and not to
  // the general interface.
  auto *binaire = dynamic_cast<TBinaryFormatter *>(AFormateur.get());
  // Taken only when the local type is QByteArray and an element is one byte both on the wire and
  // in memory; then the stream and the array hold the same bytes.
  if (type_ == TypeInfo<QByteArray>() && brut && brut->GetTailleUtile() == 1 &&
      brut->GetTailleNative() == 1 && binaire) {
    *static_cast<QByteArray *>(AValeur) = binaire->LireOctets(n);
    return;
  }
  // Elements must exist before they are read into. With n = 0 nothing asks for an element
  // afterwards, which matters because a block is then null.
  Redimensionner(AValeur, n);
  LireElements(
      n, [&](int64_t i) { return Element(AValeur, i); }, AFormateur, AContenuSeulement, AFormat);
}

// -- Open array --

namespace {
TTableauOuvertNatif &Ouvert(void *valeur) {
  return *static_cast<TTableauOuvertNatif *>(valeur);
}
const TTableauOuvertNatif &Ouvert(const void *valeur) {
  return *static_cast<const TTableauOuvertNatif *>(valeur);
}
}  // namespace

ComPtr<ISerialisateurParametre> TSerialisateurParametreTableauOuvert::Creer(
    const ComPtr<ISerialisateurParametre> &AElements) {
  auto *s = ::Creer<TSerialisateurParametreTableauOuvert>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->SetSerialisateurElements(AElements);
  return r;
}

// Starts as an empty view. The slot holds a pointer and a count, and the elements live elsewhere.
void TSerialisateurParametreTableauOuvert::InitialiserValeur(void *AValeur) {
  new (AValeur) TTableauOuvertNatif();
}

// Copies the view alone: both values then look at the same elements, which must outlive them.
void TSerialisateurParametreTableauOuvert::CopierValeur(const void *ASource, void *ADestination,
                                                        bool) {
  Ouvert(ADestination) = Ouvert(ASource);
}

void TSerialisateurParametreTableauOuvert::LibererValeur(void *AValeur, bool) {
  // An open array only looks at elements it does not own: the caller's (a call passes its array
  // as it stands). Releasing them here emptied the caller's array after its first call.
  Ouvert(AValeur) = TTableauOuvertNatif();
}

void TSerialisateurParametreTableauOuvert::DetruireConteneur(TConteneurParametre *AConteneur,
                                                             bool ALibererValeur) {
  if (!AConteneur) return;
  // Elements read into the container's own storage are the container's: released with it.
  const TTableauOuvertNatif &v = Ouvert(AConteneur->FAdresseValeur);
  // The view's pointer tells the two cases apart. If it is the start of the container's own
  // storage, the elements were read by Lire and what they own is released here; if it points
  // elsewhere, they are the caller's and stay untouched.
  if (ALibererValeur && v.PtrValeurs && AConteneur->FStockage &&
      v.PtrValeurs == AConteneur->FStockage->Debut()) {
    ISerialisateurParametre *element = SerialisateurElements().get();
    const std::size_t pas = PasElements();
    for (std::size_t i = 0; i < v.Nombre; ++i)
      element->LibererValeur(A(v.PtrValeurs, i * pas), true);
  }
  // Must come after the loop: the inherited method clears the view and deletes the container
  // together with its storage.
  TSerialisateurParametreTableau::DetruireConteneur(AConteneur, ALibererValeur);
}

void TSerialisateurParametreTableauOuvert::Ecrire(const void *AValeur,
                                                  const ComPtr<IFormatter> &AFormateur,
                                                  bool AContenuSeulement,
                                                  TypeClasseFormatSerialisation AFormat) {
  const TTableauOuvertNatif &v = Ouvert(AValeur);
  if (v.Nombre > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) ErreurLectureFlux();
  // The highest index is sent, not the count: 3 elements send 2 and an empty array sends -1. A
  // dynamic array sends its count, so the two forms cannot be exchanged.
  AFormateur->WriteInteger(static_cast<int32_t>(v.Nombre) - 1);
  const std::size_t pas = PasElements();
  EcrireElements(
      static_cast<int64_t>(v.Nombre),
      [&](int64_t i) -> const void * { return A(v.PtrValeurs, static_cast<std::size_t>(i) * pas); },
      AFormateur, AContenuSeulement, AFormat);
}

void TSerialisateurParametreTableauOuvert::Lire(void *AValeur, TConteneurParametre *AConteneur,
                                                const ComPtr<IFormatter> &AFormateur,
                                                bool AContenuSeulement,
                                                TypeClasseFormatSerialisation AFormat) {
  // The elements read need somewhere to live: the container's storage.
  if (!AConteneur) throw Exception(LoadResString(SerialisateurParametre_RS_SansConteneur));
  const int32_t dernier = AFormateur->ReadInteger();
  // -1 is the empty array, so anything lower matches no length.
  if (dernier < -1) ErreurLectureFlux();
  // Widened before adding 1, since the largest 32-bit index would overflow otherwise.
  const int64_t n = static_cast<int64_t>(dernier) + 1;
  VerifierNombreLu(AFormateur, n);
  // The view is emptied before the storage it may point to is destroyed, so it never designates
  // freed memory. It also stays valid, as an empty array, if the new allocation throws.
  Ouvert(AValeur) = TTableauOuvertNatif();
  AConteneur->FStockage.reset();
  if (n == 0) return;
  AConteneur->FStockage =
      std::make_unique<TStockageElements>(SerialisateurElements(), static_cast<std::size_t>(n));
  TStockageElements *stockage = AConteneur->FStockage.get();
  // Set before the elements are read: if reading stops halfway, DetruireConteneur still recognises
  // the storage and releases what the elements already hold.
  Ouvert(AValeur) = TTableauOuvertNatif{stockage->Debut(), static_cast<std::size_t>(n)};
  LireElements(
      n, [&](int64_t i) { return stockage->Element(static_cast<std::size_t>(i)); }, AFormateur,
      AContenuSeulement, AFormat);
}

// -- Fixed-size array --

ComPtr<ISerialisateurParametre> TSerialisateurParametreTableauTailleFixe::Creer(
    const ComPtr<ISerialisateurParametre> &AElements, int32_t ANombreElements) {
  auto *s = ::Creer<TSerialisateurParametreTableauTailleFixe>(true);
  ComPtr<ISerialisateurParametre> r(s);
  s->SetSerialisateurElements(AElements);
  s->nombre_ = ANombreElements;
  return r;
}

// The described size, the element's multiplied by the count: 10 elements of 4 bytes give 40. It is
// 0 as long as the elements have no serialiser.
int32_t TSerialisateurParametreTableauTailleFixe::GetTaille() {
  return SerialisateurElements() ? SerialisateurElements()->GetTaille() * nombre_ : 0;
}
int32_t TSerialisateurParametreTableauTailleFixe::GetAlignement() {
  return SerialisateurElements() ? SerialisateurElements()->GetAlignement() : 1;
}
// Uses the step between elements rather than their bare size: 3 elements of 6 bytes aligned on 4
// take 3 * 8 = 24.
std::size_t TSerialisateurParametreTableauTailleFixe::GetTailleNative() {
  return SerialisateurElements() ? PasElements() * static_cast<std::size_t>(nombre_) : 0;
}
std::size_t TSerialisateurParametreTableauTailleFixe::GetAlignementNatif() {
  return SerialisateurElements() ? SerialisateurElements()->GetAlignementNatif() : 1;
}

void *TSerialisateurParametreTableauTailleFixe::ElementDe(void *AValeur, int64_t AIndice) const {
  return A(AValeur, static_cast<std::size_t>(AIndice) * PasElements());
}

// The elements lie in the value itself, so each is built in place. If one throws, those before it
// are finalised backwards: with 3 built, the decrement first gives indexes 2, 1 and 0.
void TSerialisateurParametreTableauTailleFixe::InitialiserValeur(void *AValeur) {
  ISerialisateurParametre *element = SerialisateurElements().get();
  int32_t faits = 0;
  auto finaliser = ALaSortie([&] {
    while (faits > 0) element->FinaliserValeur(ElementDe(AValeur, --faits));
  });
  for (; faits < nombre_; ++faits) element->InitialiserValeur(ElementDe(AValeur, faits));
  finaliser.release();
}

// Ends the elements' lives from the last to the first, the reverse of their construction.
void TSerialisateurParametreTableauTailleFixe::FinaliserValeur(void *AValeur) {
  ISerialisateurParametre *element = SerialisateurElements().get();
  for (int32_t i = nombre_; i > 0; --i) element->FinaliserValeur(ElementDe(AValeur, i - 1));
}

void TSerialisateurParametreTableauTailleFixe::CopierValeur(const void *ASource, void *ADestination,
                                                            bool ALibererAncienne) {
  if (ASource == ADestination) return;
  ISerialisateurParametre *element = SerialisateurElements().get();
  // The const_cast only allows the use of ElementDe, which takes a writable address; CopierValeur
  // receives the source as const again.
  for (int32_t i = 0; i < nombre_; ++i)
    element->CopierValeur(ElementDe(const_cast<void *>(ASource), i), ElementDe(ADestination, i),
                          ALibererAncienne);
}

void TSerialisateurParametreTableauTailleFixe::LibererValeur(void *AValeur, bool ALiberer) {
  ISerialisateurParametre *element = SerialisateurElements().get();
  for (int32_t i = 0; i < nombre_; ++i) element->LibererValeur(ElementDe(AValeur, i), ALiberer);
}

// No count is written: it is part of the description, which both sides must already share.
void TSerialisateurParametreTableauTailleFixe::Ecrire(const void *AValeur,
                                                      const ComPtr<IFormatter> &AFormateur,
                                                      bool AContenuSeulement,
                                                      TypeClasseFormatSerialisation AFormat) {
  auto *valeur = const_cast<void *>(AValeur);
  EcrireElements(
      nombre_, [&](int64_t i) -> const void * { return ElementDe(valeur, i); }, AFormateur,
      AContenuSeulement, AFormat);
}

// Reads exactly nombre_ elements over those already built in the value, so nothing is allocated
// here.
void TSerialisateurParametreTableauTailleFixe::Lire(void *AValeur, TConteneurParametre *,
                                                    const ComPtr<IFormatter> &AFormateur,
                                                    bool AContenuSeulement,
                                                    TypeClasseFormatSerialisation AFormat) {
  LireElements(
      nombre_, [&](int64_t i) { return ElementDe(AValeur, i); }, AFormateur, AContenuSeulement,
      AFormat);
}

bool TSerialisateurParametreTableauTailleFixe::AMemeForme(ISerialisateurParametre *ARecu) {
  auto *recu = dynamic_cast<TSerialisateurParametreTableauTailleFixe *>(ARecu);
  // The compact form does not carry the count: a description read from it has none.
  return recu && TSerialisateurParametreTableau::AMemeForme(ARecu) &&
         (recu->nombre_ == nombre_ || recu->nombre_ == 0);
}

// The count follows the description of the elements, and Deserialiser reads them in that order,
// because its limit on the count depends on the element's size.
void TSerialisateurParametreTableauTailleFixe::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                          TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::Serialiser(AFormateur, AFormat);
  AFormateur->WriteInteger(nombre_);
}

void TSerialisateurParametreTableauTailleFixe::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                            TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = AFormateur->ReadInteger();
  // The total described size is bounded, computed in 64 bits: for elements of 4 bytes, at most
  // 16777216 of them. The minimum of 1 keeps the count bounded even if an element has size 0.
  // nombre_ changes only once the test has passed.
  if (nombre < 0 ||
      static_cast<int64_t>(nombre) * std::max<int64_t>(1, SerialisateurElements()->GetTaille()) >
          TailleMaxDescription)
    ErreurLectureFlux();
  nombre_ = nombre;
}

void TSerialisateurParametreTableauTailleFixe::TracerPropre(const ComPtr<IFormatter> &AFormateur,
                                                            TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametreTableau::TracerPropre(AFormateur, AFormat);
  ElementTrace(AFormateur, "NombreElements", nombre_);
}

// -- Factory --

int32_t TailleEnsemble(const TTypeInfo *ASetTypeInfo, bool AArrondir) {
  const TTypeInfo *element = ASetTypeInfo->TypeElement;
  const int64_t bas = element ? element->MinValue : 0;
  const int64_t haut = element ? element->MaxValue : 0;
  auto taille = static_cast<int32_t>(haut / 8 - bas / 8 + 1);
  if (AArrondir && taille < 4) taille = TSerialisateurParametreRaw::TailleArrondie(taille);
  return taille;
}

namespace {
[[noreturn]] void RaiserLitteral(const TResourceString &texte) {
  throw Exception(LoadResString(texte));
}

// Joins the size on the wire to the size the local type has in memory, which may differ.
ComPtr<ISerialisateurParametre> RawNatif(int32_t utile, int32_t alignement, const TTypeInfo *type) {
  return TSerialisateurParametreRaw::Creer(utile, alignement, type->Taille);
}

// The size an ordinal has on the wire, by its declared range type; whatever is not of 1 or 2 bytes
// takes 4.
int32_t TailleOrdinal(const TTypeInfo *t) {
  switch (t->TypeOrdinal) {
    case otSByte:
    case otUByte:
      return 1;
    case otSWord:
    case otUWord:
      return 2;
    default:
      return 4;
  }
}

// Declared ahead because records and their fields call each other: FabriquerRecord asks it for
// each field, and it returns to FabriquerRecord for nested records.
ComPtr<ISerialisateurParametre> Fabriquer(const TTypeInfo *type,
                                          const std::vector<const TTypeInfo *> &interdits);

// The 32-bit layout the declaration gives a record: packed or aligned as the field serialisers
// say, fields that share native bytes (a variant part) sharing their 32-bit offset too.
struct TDisposition32 {
  std::vector<int64_t> Offsets;
  int64_t Taille = 0;
};

// Computes the layout the record should have, against which FabriquerRecord checks the one its
// serialiser finds. Fields of 1 and 4 bytes give offsets 0 and 4 and a size of 8, or 0 and 1 and a
// size of 5 when packed.
TDisposition32 Disposition32(const TTypeInfo *type,
                             const std::vector<ComPtr<ISerialisateurParametre>> &champs) {
  TDisposition32 d;
  int64_t fin = 0, alignementMax = 1;
  for (std::size_t i = 0; i < champs.size(); ++i) {
    const int64_t alignement = std::max<int64_t>(1, champs[i]->GetAlignement());
    int64_t offset = -1;
    // In an overlapping type, a field that starts at the same native offset as an earlier one
    // takes that field's 32-bit offset. Otherwise offset stays at -1 and the field goes after the
    // others.
    for (std::size_t j = 0; j < i && type->Chevauchant; ++j)
      if (type->Champs[j].Offset == type->Champs[i].Offset) offset = d.Offsets[j];
    if (offset < 0) offset = type->Packe ? fin : Arrondir(fin, alignement);
    d.Offsets.push_back(offset);
    // The maximum matters for overlapping fields: after one of 8 bytes, another of 4 at the same
    // offset must not bring the end back to 4.
    fin = std::max(fin, offset + champs[i]->GetTaille());
    alignementMax = std::max(alignementMax, alignement);
  }
  d.Taille = type->Packe ? fin : Arrondir(fin, alignementMax);
  return d;
}

ComPtr<ISerialisateurParametre> FabriquerRecord(const TTypeInfo *type,
                                                const std::vector<const TTypeInfo *> &interdits) {
  std::vector<ComPtr<ISerialisateurParametre>> champs;
  // All the field serialisers are made before any layout, because both the expected layout and the
  // record need their sizes.
  for (const auto &c : type->Champs) champs.push_back(Fabriquer(c.Type, interdits));
  for (const auto &s : champs)
    if (!s) return {};  // a field that cannot travel: neither can the record
  const TDisposition32 reel = Disposition32(type, champs);
  // When the last of several fields starts at the beginning of the record, the fields lie over
  // each other and cannot be sent one by one. The whole record then travels as raw bytes, aligned
  // like its most demanding field.
  if (champs.size() >= 2 && type->Champs.back().Offset == 0) {
    int32_t alignement = 1;
    for (const auto &s : champs) alignement = std::max(alignement, s->GetAlignement());
    return RawNatif(static_cast<int32_t>(reel.Taille), alignement, type);
  }
  auto *record = Creer<TSerialisateurParametreRecord>(true);
  ComPtr<ISerialisateurParametre> resultat(record);
  for (std::size_t i = 0; i < champs.size(); ++i)
    record->AjouterChamp(type->Champs[i].Nom, champs[i], type->Champs[i].Offset);
  // The aligned layout is tried first and the compact one only if its size differs. Packed fields
  // of 1 and 4 bytes are expected to take 5: the aligned try gives 8, the compact one 5. If
  // neither fits, the type is refused with its name.
  record->CalculerDisposition(false, type);
  if (record->GetTaille() != reel.Taille) record->CalculerDisposition(true, type);
  if (record->GetTaille() != reel.Taille)
    throw Exception(LoadResString(SerialisateurParametre_RS_TailleRecord_S).arg(type->Nom));
  // The same total does not prove that every field is in its place, so the offsets are compared
  // too.
  for (std::size_t i = 0; i < champs.size(); ++i)
    if (record->Champs()[static_cast<int32_t>(i)]->Offset != reel.Offsets[i])
      throw Exception(LoadResString(SerialisateurParametre_RS_DecalageChamp_SS)
                          .arg(type->Nom, type->Champs[i].Nom));
  return resultat;
}

// An empty result means that the type cannot travel, and the arrays and records that contain it
// return empty in turn. A forbidden type throws instead.
ComPtr<ISerialisateurParametre> Fabriquer(const TTypeInfo *type,
                                          const std::vector<const TTypeInfo *> &interdits) {
  if (!type) return {};
  // Tested before the kind and at every level, since the list is passed down: a forbidden type is
  // found inside records and arrays as well.
  if (std::find(interdits.begin(), interdits.end(), type) != interdits.end())
    RaiserLitteral(SerialisateurParametre_RS_TypeInterdit);
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
      // The boolean is singled out from the other ordinals because its byte has to be normalised
      // after reading.
      if (type == TypeInfo<bool>()) return TSerialisateurParametreRaw::CreerBorne(type);
      return RawNatif(TailleOrdinal(type), -1, type);
    case tkFloat:
      switch (type->TypeFlottant) {
        case ftSingle:
          return TSerialisateurParametreFlottant::Creer(4);
        case ftDouble:
          return TSerialisateurParametreFlottant::Creer(8);
        // 10 bytes travel, while the native size is whatever the local type has.
        case ftExtended:
          return RawNatif(10, -1, type);
        default:
          return RawNatif(8, -1, type);
      }
    case tkInt64:
      return RawNatif(8, -1, type);
    case tkSet:
      // With its element type known, the set can have its out-of-range bits cleared on reading;
      // without it, the bytes are taken as they are.
      if (type->TypeElement) return TSerialisateurParametreRaw::CreerBorne(type);
      return RawNatif(TailleEnsemble(type, false), 1, type);
    case tkClass:
      return TSerialisateurParametreObject::Creer();
    case tkArray: {
      // With no description of the elements, the array is carried as one block of bytes.
      if (!type->TypeElement) return RawNatif(static_cast<int32_t>(type->Taille), -1, type);
      auto element = Fabriquer(type->TypeElement, interdits);
      if (!element) return {};
      auto tableau = TSerialisateurParametreTableauTailleFixe::Creer(element, type->NombreElements);
      // The step multiplied by the count must give the size of the real type; a difference would
      // put the elements at wrong addresses.
      if (tableau->GetTailleNative() != type->Taille)
        RaiserLitteral(SerialisateurParametre_RS_TailleTableauFixe);
      return tableau;
    }
    case tkRecord:
      // Tested before the general case, so that a GUID is one raw block of 16 bytes aligned on 4
      // and not a record of fields.
      if (type == TypeInfo<TGUID>()) return RawNatif(16, 4, type);
      return FabriquerRecord(type, interdits);
    case tkInterface:
      return TSerialisateurParametreInterface::Creer(type->Guid);
    case tkDynArray: {
      // A missing element type gives an empty result here too, through the null test at the top of
      // this function.
      auto element = Fabriquer(type->TypeElement, interdits);
      if (!element) return {};
      return TSerialisateurParametreTableauDynamique::Creer(element, type);
    }
    case tkUString:
      return TSerialisateurParametreString::Creer();
    default:
      return {};
  }
}
}  // namespace

// The result replaces what ASerialisateur held and is null for a type that cannot travel, so the
// caller tests it. If the type is forbidden or its layout does not fit, the exception leaves
// ASerialisateur unchanged.
void FabriqueSerialisateurParametre(const TTypeInfo *ATypeInfo,
                                    const std::vector<const TTypeInfo *> &ATypesInterdits,
                                    ComPtr<ISerialisateurParametre> &ASerialisateur) {
  ASerialisateur = Fabriquer(ATypeInfo, ATypesInterdits);
}

// Starts from the type of the elements, as an open array has no type description of its own here.
// No type is forbidden in this case, and elements that cannot travel give null.
ComPtr<ISerialisateurParametre> SerialiserTableauOuvert(const TTypeInfo *AElementTypeInfo) {
  auto element = Fabriquer(AElementTypeInfo, {});
  if (!element) return {};
  return TSerialisateurParametreTableauOuvert::Creer(element);
}

// Run at start-up, after TObjetSerialisable is registered, since the base names it as parent. Each
// parent comes before its subclasses. The two classes registered through EnregistrerClasse get no
// constructor here, as they serve only as parents.
void EnregistrerSerialisateursParametres() {
  EnregistrerClasse<TSerialisateurParametre, TObjetSerialisable>("TSerialisateurParametre");
  EnregistrerClasseSerialisable<TSerialisateurParametreRaw, TSerialisateurParametre>(
      "TSerialisateurParametreRaw");
  EnregistrerClasseSerialisable<TSerialisateurParametreFlottant, TSerialisateurParametreRaw>(
      "TSerialisateurParametreFlottant");
  EnregistrerClasseSerialisable<TSerialisateurParametreInterface, TSerialisateurParametre>(
      "TSerialisateurParametreInterface");
  EnregistrerClasseSerialisable<TSerialisateurParametreObject, TSerialisateurParametre>(
      "TSerialisateurParametreObject");
  EnregistrerClasseSerialisable<TSerialisateurParametreString, TSerialisateurParametre>(
      "TSerialisateurParametreString");
  EnregistrerClasseSerialisable<TSerialisateurParametreRecord, TSerialisateurParametre>(
      "TSerialisateurParametreRecord");
  EnregistrerClasse<TSerialisateurParametreTableau, TSerialisateurParametre>(
      "TSerialisateurParametreTableau");
  EnregistrerClasseSerialisable<TSerialisateurParametreTableauDynamique,
                                TSerialisateurParametreTableau>(
      "TSerialisateurParametreTableauDynamique");
  EnregistrerClasseSerialisable<TSerialisateurParametreTableauOuvert,
                                TSerialisateurParametreTableau>(
      "TSerialisateurParametreTableauOuvert");
  EnregistrerClasseSerialisable<TSerialisateurParametreTableauTailleFixe,
                                TSerialisateurParametreTableau>(
      "TSerialisateurParametreTableauTailleFixe");
  // Asks once for the meta-information of each class that can be instantiated, which attaches its
  // instantiators now instead of at the first request. The two parent classes are left out, having
  // no constructor to call.
  for (TClass c :
       {ClasseDe<TSerialisateurParametreRaw>(), ClasseDe<TSerialisateurParametreFlottant>(),
        ClasseDe<TSerialisateurParametreInterface>(), ClasseDe<TSerialisateurParametreObject>(),
        ClasseDe<TSerialisateurParametreString>(), ClasseDe<TSerialisateurParametreRecord>(),
        ClasseDe<TSerialisateurParametreTableauDynamique>(),
        ClasseDe<TSerialisateurParametreTableauOuvert>(),
        ClasseDe<TSerialisateurParametreTableauTailleFixe>()}) {
    ComPtr<IMetaInfoClasse> meta;
    TObjetSerialisable::ObtenirMetaInfoClasse(c, meta);
  }
}
