/*
 * Translates values described by type information, class names and whole objects into calls of the
 * virtual primitives that a concrete formatter supplies. Enumerations and sets travel by value
 * name here. An object is written as its class's registered name followed by the content its
 * format serialises; reading finds the name's instantiator, builds the object and has the format
 * fill it. Both directions share a bound on nesting and one kept reference to the formatter. The
 * names last written and read are remembered for one generation of the meta-information registry,
 * and the object and class methods look names up under TVerrouMetaInfo.
 */
#include "serialisation/formateurs/CustomFormateur.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QBuffer>

#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/rtti/TypeInfo.h"
#include "serialisation/objets/Instanciateur.h"

RESOURCESTRING(CustomFormateur_RS_ErreurEcritureFlux, u"Erreur d'écriture dans le flux");
RESOURCESTRING(CustomFormateur_RS_ErreurLectureFlux, u"Erreur de lecture du flux");
RESOURCESTRING(CustomFormateur_RS_EcritureImpossible_SS,
               u"%s.Write () ne sait pas écrire une donnée de type %s");
RESOURCESTRING(CustomFormateur_RS_LectureImpossible_SS,
               u"%s.Read () ne sait pas lire une donnée de type %s");
RESOURCESTRING(CustomFormateur_RS_MetaInfoManquante_S,
               u"Les méta-informations de nom \"%s\" sont incomplètes ou manquantes.");
RESOURCESTRING(CustomFormateur_RS_PasUneClasse_S, u"Le type %s n'est pas une classe");
RESOURCESTRING(CustomFormateur_RS_SansMetaInfoClasse,
               u"L'interface ne supporte pas IAvecMetaInfoClasse");
RESOURCESTRING(CustomFormateur_RS_SansIInterface_S, u"La classe %s n'implémente pas IInterface");
RESOURCESTRING(CustomFormateur_RS_PasDInstanciateur_S,
               u"Pas d'instanciateur pour les méta-informations de nom %s");
RESOURCESTRING(CustomFormateur_RS_ObjetNonInterfacable,
               u"On ne sait desérialiser que des objets interfaçables");
RESOURCESTRING(CustomFormateur_RS_ObjetSeulementInterface_S,
               u"La classe %s ne se lit que comme interface");

namespace {
const QString NomElementObjet = QStringLiteral("Objet");
const QString NomElementMetaInfo = QStringLiteral("NomMetaInfo");
// Stands for a missing class or object. The reader tests for it before any lookup, so a class
// registered under this text could not be read back.
const QString NomNil = QStringLiteral("NIL");
// Enough for the classes of one exchange; a stream naming more simply looks the others up.
constexpr std::size_t NombreMaxNomsLus = 32;

// Counts one level of object nesting for the scope; beyond the bound, raises the stream error
// of the direction before anything is written or read at that level.
template <class E>
class TNiveauImbrication {
 public:
  TNiveauImbrication(int &profondeur, const TResourceString &message) : p_(profondeur) {
    // Tested before the increment: when a constructor throws, the destructor does not run, so a
    // count already raised would never come down.
    if (p_ >= ProfondeurMaxObjets) throw E(LoadResString(message));
    ++p_;
  }
  ~TNiveauImbrication() { --p_; }
  TNiveauImbrication(const TNiveauImbrication &) = delete;
  TNiveauImbrication &operator=(const TNiveauImbrication &) = delete;

 private:
  int &p_;
};

// Calls f with a value of the C++ type an ordinal of that size is stored in.
template <class F>
decltype(auto) SelonOrdinal(TOrdType ordinal, F &&f) {
  // The argument passed to f carries only a type; its value is zero. All the calls must return the
  // same type, since decltype(auto) allows one.
  switch (ordinal) {
    case otSByte:
      return f(int8_t{});
    case otUByte:
      return f(uint8_t{});
    case otSWord:
      return f(int16_t{});
    case otUWord:
      return f(uint16_t{});
    case otSLong:
      return f(int32_t{});
    case otULong:
      // Leaves the switch for the return below, which also covers a value outside the enumeration.
      break;
  }
  return f(uint32_t{});
}

// The sign follows the type: the byte 0xFF gives -1 as otSByte and 255 as otUByte. An int64_t
// holds the values of all six types exactly.
int64_t LireOrdinalSelonType(const void *valeur, TOrdType ordinal) {
  return SelonOrdinal(ordinal, [valeur]<class S>(S v) {
    std::memcpy(&v, valeur, sizeof v);
    return static_cast<int64_t>(v);
  });
}

void EcrireOrdinalSelonType(void *valeur, TOrdType ordinal, int64_t v) {
  SelonOrdinal(ordinal, [valeur, v]<class S>(S) {
    // Keeps the low bits only, so the value must already suit the type. The callers pass either
    // what a primitive of the same width returned or an ordinal of the type.
    const S s = static_cast<S>(v);
    std::memcpy(valeur, &s, sizeof s);
  });
}

// A set's bytes hold one bit per ordinal from the element type's lowest value rounded down to a
// multiple of 8.
int64_t PremierOrdinalEnsemble(const TTypeInfo *element) {
  // Elements 10 to 20 start at 8, so ordinal 10 is bit 2 of the first byte.
  return element->MinValue / 8 * 8;
}

bool ElementEnumere(const TTypeInfo *ensemble) {
  const TTypeInfo *e = ensemble->TypeElement;
  // True only when each value of the range has a name: values 0 to 3 need exactly four. The set
  // branches of Write and Read rely on it to index the names without another check.
  return e && e->NomsEnumeration.size() == e->MaxValue - e->MinValue + 1;
}

// The ordinal of a name among the type's value names, ignoring case; -1 when unknown.
int64_t OrdinalDuNom(const TTypeInfo *type, const QString &nom) {
  // The first name stands for MinValue, not for zero. When two names differ only by case, the
  // first one wins.
  for (qsizetype i = 0; i < type->NomsEnumeration.size(); ++i)
    if (type->NomsEnumeration[i].compare(nom, Qt::CaseInsensitive) == 0) return type->MinValue + i;
  return -1;
}

// An object's class as messages name it: its registered name, else its C++ name without
// namespaces.
QString NomClasse(const TObjetInterfacable &objet) {
  if (TClass c = ClasseObjet(objet)) return c->ClassName();
  const QString nom = objet.ClassName();
  // For "a::b::TFoo" the last separator is at 4, and the text from 6 on is "TFoo".
  const qsizetype fin = nom.lastIndexOf(QStringLiteral("::"));
  return fin < 0 ? nom : nom.mid(fin + 2);
}

// A count read from the stream: never trusted to size memory before the elements are there.
template <class T, class F>
void LireNombres(QList<T> &valeurs, int32_t nombre, F &&lire) {
  if (nombre < 0) throw EReadError(LoadResString(CustomFormateur_RS_ErreurLectureFlux));
  valeurs.clear();
  // An announced million reserves 4096 places. The list then grows only as elements are really
  // read, and a stream that ends early raises long before the full size.
  valeurs.reserve(std::min<int32_t>(nombre, 4096));
  for (int32_t i = 0; i < nombre; ++i) valeurs.append(lire());
}
}  // namespace

void TMethodesParametreesCustomFormateur::Write(const void *AValeur, uint8_t AOptions,
                                                const TTypeInfo *ATypeInfo) {
  // Adds no check or state of its own: the options and type information go through unchanged.
  FFormateur->Write(AValeur, AOptions, ATypeInfo);
}

void TMethodesParametreesCustomFormateur::Read(void *AValeur, uint8_t AOptions,
                                               const TTypeInfo *ATypeInfo) {
  FFormateur->Read(AValeur, AOptions, ATypeInfo);
}

TCustomFormateur::TCustomFormateur(TEncoding *AEncodage, bool ALibererFlux, QIODevice *AFlux)
    : TObjetInterfacable(false), FFlux(AFlux), FLibererFlux(ALibererFlux), FEncodage(AEncodage) {
  // Without a stream the formatter works on a memory buffer of its own, and owns it whatever
  // ALibererFlux said.
  if (!FFlux) {
    auto *tampon = new QBuffer;
    tampon->open(QIODevice::ReadWrite);
    FFlux = tampon;
    FLibererFlux = true;
  }
}

TCustomFormateur::~TCustomFormateur() {
  // A stream that is not owned stays the caller's, who must keep it alive as long as the formatter
  // is used.
  if (FLibererFlux) delete FFlux;
}

QString TCustomFormateur::NomClasseFormateur() const {
  return NomClasse(*this);
}

ComPtr<IFormatter> TCustomFormateur::Moi() {
  // The cast picks the IFormatter base among those of the object, so the pointer held is the one
  // its users call through.
  return ComPtr<IFormatter>(static_cast<IFormatter *>(this));
}

const ComPtr<IFormatter> &TCustomFormateur::MoiPrete() {
  // Made on first use and shared by the nested objects, which saves taking a new reference at each
  // level. The formatter then refers to itself, which is why TPretMoi must drop it at the end.
  if (!FMoi) FMoi = Moi();
  return FMoi;
}

// Scoped inside one level of nesting, so the outermost level is the one where this level is
// the only one, whichever way it goes.
struct TCustomFormateur::TPretMoi {
  explicit TPretMoi(TCustomFormateur &AFormateur) : f(AFormateur) {}
  ~TPretMoi() {
    // The sum still counts this level, because a TPretMoi is declared after its TNiveauImbrication
    // and so destroyed before it. An object within an object sees 2 and keeps the reference; the
    // outermost sees 1 and drops it, also when an exception passes.
    if (f.FProfondeurEcriture + f.FProfondeurLecture == 1) f.FMoi = nullptr;
  }
  TPretMoi(const TPretMoi &) = delete;
  TPretMoi &operator=(const TPretMoi &) = delete;
  TCustomFormateur &f;
};

void TCustomFormateur::WriteIntegers(const QList<int32_t> &AValeur) {
  WriteInteger(static_cast<int32_t>(AValeur.size()));
  for (int32_t v : AValeur) WriteInteger(v);
}

// This level knows nothing of the bytes left and ignores the element size. An override can use it
// to refuse counts the stream could not carry.
void TCustomFormateur::VerifierNombreLu(int64_t ANombre, int64_t) {
  if (ANombre < 0) throw EReadError(LoadResString(CustomFormateur_RS_ErreurLectureFlux));
}

void TCustomFormateur::ReadIntegers(QList<int32_t> &AValeur) {
  const int32_t nombre = ReadInteger();
  // With an override that knows the stream's length, ten integers need 40 bytes left. The check
  // comes before the list is cleared, so a refused count leaves AValeur as it was.
  VerifierNombreLu(nombre, sizeof(int32_t));
  LireNombres<int32_t>(AValeur, nombre, [this] { return ReadInteger(); });
}

void TCustomFormateur::WriteCardinals(const QList<uint32_t> &AValeur) {
  WriteInteger(static_cast<int32_t>(AValeur.size()));
  for (uint32_t v : AValeur) WriteCardinal(v);
}

void TCustomFormateur::ReadCardinals(QList<uint32_t> &AValeur) {
  const int32_t nombre = ReadInteger();
  VerifierNombreLu(nombre, sizeof(uint32_t));
  LireNombres<uint32_t>(AValeur, nombre, [this] { return ReadCardinal(); });
}

void TCustomFormateur::ReserverCapacite(int64_t ACount) {
  auto *tampon = qobject_cast<QBuffer *>(FFlux);
  if (!tampon || ACount <= 0) return;
  // Counted from the position, not from the end: at position 100, a request for 50 asks for a
  // capacity of 150.
  const int64_t voulu = tampon->pos() + ACount;
  // Only a hint: a size no byte array can hold is left to the writes to refuse.
  if (voulu > std::numeric_limits<qsizetype>::max() / 2) return;
  // Only capacity changes; the buffer's size, content and position stay as they were. Streams
  // other than a QBuffer were left alone above.
  tampon->buffer().reserve(static_cast<qsizetype>(voulu));
}

void TCustomFormateur::Write(const void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) {
  (void)AOptions;  // by name is the only form this level knows
  auto erreurPlage = [] {
    throw ERangeError(LoadResString(CustomFormateur_RS_ErreurEcritureFlux));
  };
  switch (ATypeInfo->Kind) {
    case tkInteger: {
      // Read once at full width, then narrowed back to the type it came from, so the casts below
      // lose nothing.
      const int64_t v = LireOrdinalSelonType(AValeur, ATypeInfo->TypeOrdinal);
      switch (ATypeInfo->TypeOrdinal) {
        case otSByte:
          WriteShortInt(static_cast<int8_t>(v));
          return;
        case otUByte:
          WriteByte(static_cast<uint8_t>(v));
          return;
        case otSWord:
          WriteSmallInt(static_cast<int16_t>(v));
          return;
        case otUWord:
          WriteWord(static_cast<uint16_t>(v));
          return;
        case otSLong:
          WriteLongInt(static_cast<int32_t>(v));
          return;
        case otULong:
          WriteLongWord(static_cast<uint32_t>(v));
          return;
      }
      return;
    }
    case tkEnumeration: {
      const int64_t v = LireOrdinalSelonType(AValeur, ATypeInfo->TypeOrdinal);
      // The last test refuses a value within the range that has no name, which would otherwise
      // index past the names.
      if (v < ATypeInfo->MinValue || v > ATypeInfo->MaxValue ||
          v - ATypeInfo->MinValue >= ATypeInfo->NomsEnumeration.size())
        erreurPlage();
      WriteString(ATypeInfo->NomsEnumeration[v - ATypeInfo->MinValue]);
      return;
    }
    case tkFloat:
      if (ATypeInfo->TypeFlottant == ftSingle)
        WriteSingle(*static_cast<const float *>(AValeur));
      else if (ATypeInfo->TypeFlottant == ftDouble)
        WriteDouble(*static_cast<const double *>(AValeur));
      return;
    case tkSet: {
      // A set whose elements are not all named cannot be written this way and ends in the
      // exception at the bottom.
      if (!ElementEnumere(ATypeInfo)) break;
      const TTypeInfo *element = ATypeInfo->TypeElement;
      const auto *octets = static_cast<const uint8_t *>(AValeur);
      const int64_t premier = PremierOrdinalEnsemble(element);
      // Gathered first because the count precedes the names, and so that a bit outside the range
      // raises before anything is written. With values 0 to 3, the byte 00000101 gives a count of
      // 2, then the names of 0 and 2.
      QStringList noms;
      for (std::size_t bit = 0; bit < ATypeInfo->Taille * 8; ++bit) {
        if (!((octets[bit / 8] >> (bit % 8)) & 1)) continue;
        const int64_t ordinal = premier + static_cast<int64_t>(bit);
        if (ordinal < element->MinValue || ordinal > element->MaxValue) erreurPlage();
        noms.append(element->NomsEnumeration[ordinal - element->MinValue]);
      }
      WriteInteger(static_cast<int32_t>(noms.size()));
      for (const QString &nom : noms) WriteString(nom);
      return;
    }
    case tkClassRef:
      WriteClasse(*static_cast<const TClass *>(AValeur));
      return;
    case tkInt64:
      // The lowest value tells signed from unsigned, since only an unsigned type starts at 0.
      if (ATypeInfo->MinValue != 0)
        WriteInt64(*static_cast<const int64_t *>(AValeur));
      else
        WriteUInt64(*static_cast<const uint64_t *>(AValeur));
      return;
    case tkUString:
      WriteString(*static_cast<const QString *>(AValeur));
      return;
    default:
      break;
  }
  // Reached by the kinds without a case above and by sets whose elements lack names. Nothing has
  // been written at this point.
  throw Exception(Format(CustomFormateur_RS_EcritureImpossible_SS, NomClasseFormateur(),
                         NomTypeKind(ATypeInfo->Kind)));
}

void TCustomFormateur::Read(void *AValeur, uint8_t AOptions, const TTypeInfo *ATypeInfo) {
  const bool tolerante = AOptions & OptionTolerante;
  auto erreurPlage = [] { throw ERangeError(LoadResString(CustomFormateur_RS_ErreurLectureFlux)); };
  switch (ATypeInfo->Kind) {
    case tkInteger: {
      // Each case reads the width that Write used for the same ordinal type; another width would
      // shift all that follows.
      int64_t v = 0;
      switch (ATypeInfo->TypeOrdinal) {
        case otSByte:
          v = ReadShortInt();
          break;
        case otUByte:
          v = ReadByte();
          break;
        case otSWord:
          v = ReadSmallInt();
          break;
        case otUWord:
          v = ReadWord();
          break;
        case otSLong:
          v = ReadLongInt();
          break;
        case otULong:
          v = ReadLongWord();
          break;
      }
      EcrireOrdinalSelonType(AValeur, ATypeInfo->TypeOrdinal, v);
      return;
    }
    case tkEnumeration: {
      QString nom;
      ReadString(nom);
      // The name has been consumed by now, so a tolerant read can replace an unknown one by the
      // lowest value and go on with the next item.
      int64_t v = OrdinalDuNom(ATypeInfo, nom);
      if (v < 0) {
        if (!tolerante) erreurPlage();
        v = ATypeInfo->MinValue;
      }
      EcrireOrdinalSelonType(AValeur, ATypeInfo->TypeOrdinal, v);
      return;
    }
    case tkFloat:
      if (ATypeInfo->TypeFlottant == ftSingle)
        *static_cast<float *>(AValeur) = ReadSingle();
      else if (ATypeInfo->TypeFlottant == ftDouble)
        *static_cast<double *>(AValeur) = ReadDouble();
      return;
    case tkSet: {
      if (!ElementEnumere(ATypeInfo)) break;
      const TTypeInfo *element = ATypeInfo->TypeElement;
      auto *octets = static_cast<uint8_t *>(AValeur);
      const int64_t premier = PremierOrdinalEnsemble(element);
      const int32_t nombre = ReadInteger();
      // The names go straight into the variable. If one is refused, the variable keeps the
      // elements accepted before it.
      std::memset(octets, 0, ATypeInfo->Taille);
      for (int32_t i = 0; i < nombre; ++i) {
        QString nom;
        ReadString(nom);
        const int64_t ordinal = OrdinalDuNom(element, nom);
        if (ordinal < 0) {
          if (!tolerante) erreurPlage();
          // A tolerant read leaves out the unknown element, but still consumes its name, and goes
          // on to the next one.
          continue;
        }
        const int64_t bit = ordinal - premier;
        // With elements 10 to 20, ordinal 12 is bit 4: mask 0x10 in the first byte. A name that
        // comes twice sets the same bit again, without effect.
        octets[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
      }
      return;
    }
    case tkClassRef:
      *static_cast<TClass *>(AValeur) = ReadClasse();
      return;
    case tkInt64:
      // The same test as in Write, so both directions choose the same primitive.
      if (ATypeInfo->MinValue != 0)
        *static_cast<int64_t *>(AValeur) = ReadInt64();
      else
        *static_cast<uint64_t *>(AValeur) = ReadUInt64();
      return;
    case tkUString:
      ReadString(*static_cast<QString *>(AValeur));
      return;
    default:
      break;
  }
  throw Exception(Format(CustomFormateur_RS_LectureImpossible_SS, NomClasseFormateur(),
                         NomTypeKind(ATypeInfo->Kind)));
}

void TCustomFormateur::WriteMetaInfo(const ComPtr<IMetaInfo> &AMetaInfo) {
  BeginWriteElement(NomElementMetaInfo);
  // Closes the element on each way out, the early return for nil and exceptions included.
  const auto fin = ALaSortie([this] { EndWriteElement(); });
  if (!AMetaInfo) {
    WriteString(NomNil);
    return;
  }
  // A meta-information lives as long as the registry, whose end moves the generation.
  const uint64_t generation = TSingletonMetaInfo::GenerationNoms();
  // A run of objects of the same class asks for the name once. The pointer alone would not do:
  // after the registry's end, another meta-information could have the same address.
  if (AMetaInfo != FDerniereMetaEcrite || generation != FGenerationNomEcrit) {
    // Forgotten before the name is overwritten. If GetNom raises, the next call asks again instead
    // of pairing the old pointer with a damaged name.
    FDerniereMetaEcrite = nullptr;
    AMetaInfo->GetNom(FDernierNomEcrit);
    FDerniereMetaEcrite = AMetaInfo;
    FGenerationNomEcrit = generation;
  }
  WriteString(FDernierNomEcrit);
}

TCustomFormateur::TNomLu *TCustomFormateur::TrouverNomLu(const QString &ANom) {
  const uint64_t generation = TSingletonMetaInfo::GenerationNoms();
  if (generation != FGenerationNomsLus) {
    // The entries belong to the registry of one generation, so they are all dropped together when
    // it changes.
    FNomsLus.clear();
    FGenerationNomsLus = generation;
  }
  for (TNomLu &n : FNomsLus)
    if (n.Nom == ANom) return &n;
  return nullptr;
}

// Answers a bare pointer, kept alive either by the entry or by AGarde. The caller must therefore
// keep AGarde in scope while it uses the result.
IInstanciateur *TCustomFormateur::InstanciateurDe(TNomLu *ALu, IMetaInfo *AMetaInfo,
                                                  ComPtr<IInstanciateur> &AGarde) {
  if (ALu && ALu->Instanciateur) return ALu->Instanciateur.get();
  AGarde = Supports<IInstanciateur>(AMetaInfo);
  // Only a found one is kept: one may be declared later.
  if (ALu && AGarde) ALu->Instanciateur = std::move(AGarde);
  // The move above emptied AGarde when an entry took the instantiator, so the entry is looked at
  // first. Nil comes out when neither has one.
  return ALu && ALu->Instanciateur ? ALu->Instanciateur.get() : AGarde.get();
}

// Reads a name and gives its meta-information as a bare pointer. What keeps it alive varies: the
// returned entry, or AGarde when the table is full and nil is returned. For the nil name, all
// three are nil, so a caller must test AMetaInfo and not the returned entry.
TCustomFormateur::TNomLu *TCustomFormateur::LireNomLu(ComPtr<IMetaInfo> &AGarde,
                                                      IMetaInfo *&AMetaInfo) {
  AGarde = nullptr;
  AMetaInfo = nullptr;
  BeginReadElement(NomElementMetaInfo);
  QString nom;
  LireNomMetaInfo(nom);
  // Closed before the lookup, so an unknown name raises with the element already complete.
  EndReadElement();
  if (nom == NomNil) return nullptr;
  if (TNomLu *lu = TrouverNomLu(nom)) {
    AMetaInfo = lu->MetaInfo.get();
    return lu;
  }
  AGarde = TSingletonMetaInfo::GetMetaInfoParNom(nom);
  if (!AGarde) throw Exception(Format(CustomFormateur_RS_MetaInfoManquante_S, nom));
  // Taken before AGarde is moved into the table below, which leaves it empty.
  AMetaInfo = AGarde.get();
  // From the thirty-third distinct name on, the table is left as it is: AGarde keeps its reference
  // and the name is looked up at each reading.
  if (FNomsLus.size() >= NombreMaxNomsLus) return nullptr;
  FNomsLus.push_back({nom, std::move(AGarde), nullptr});
  return &FNomsLus.back();
}

void TCustomFormateur::ReadMetaInfo(ComPtr<IMetaInfo> &AMetaInfo) {
  ComPtr<IMetaInfo> garde;
  IMetaInfo *meta = nullptr;
  LireNomLu(garde, meta);
  // The caller gets a reference of its own either way: the guard's, or a new one on what the table
  // holds.
  AMetaInfo = garde ? std::move(garde) : ComPtr<IMetaInfo>(meta);
}

void TCustomFormateur::WriteClasse(TClass AClasse) {
  // Held until the name is written, since the meta-information is used throughout.
  TVerrouMetaInfo verrou;
  WriteMetaInfo(TSingletonMetaInfo::GetMetaInfoClasse(AClasse));
}

TClass TCustomFormateur::ReadClasse() {
  // Covers the use of the meta-information as well as its lookup, because ReadMetaInfo does not
  // take the lock itself.
  TVerrouMetaInfo verrou;
  ComPtr<IMetaInfo> meta;
  ReadMetaInfo(meta);
  // The nil name gives a nil class, without an error.
  if (!meta) return nullptr;
  auto classe = Supports<IMetaInfoClasse>(meta);
  if (!classe) {
    QString nom;
    meta->GetNom(nom);
    throw Exception(Format(CustomFormateur_RS_PasUneClasse_S, nom));
  }
  return classe->GetClasse();
}

void TCustomFormateur::WriteInterface(const ComPtr<IInterface> &AInterface,
                                      TypeClasseFormatSerialisation AFormat) {
  // Comes before the first write, so an object nested too deep raises without leaving a part of
  // itself at this level.
  TNiveauImbrication<EWriteError> niveau(FProfondeurEcriture,
                                         CustomFormateur_RS_ErreurEcritureFlux);
  TPretMoi pret(*this);
  BeginWriteElement(NomElementObjet);
  const auto fin = ALaSortie([this] { EndWriteElement(); });
  if (!AInterface) {
    // Nil is a name alone: the format is not called, and LireObjet does not call it either for
    // such an object.
    WriteMetaInfo(nullptr);
    return;
  }
  auto avecMeta = Supports<IAvecMetaInfoClasse>(AInterface);
  if (!avecMeta) throw Exception(LoadResString(CustomFormateur_RS_SansMetaInfoClasse));
  {
    // The scope ends before the content is serialised, so a format that runs long does not hold
    // the lock. Objects nested in the content take it for themselves.
    TVerrouMetaInfo verrou;
    ComPtr<IMetaInfoClasse> meta;
    avecMeta->GetMetaInfoClasse(meta);
    // An object of an unregistered class has no name to be read back by: writing "NIL"
    // before its content would leave that content to be misread as what follows.
    if (!meta) throw Exception(LoadResString(CustomFormateur_RS_SansMetaInfoClasse));
    WriteMetaInfo(ComPtr<IMetaInfo>(std::move(meta)));
  }
  // Without a format only the name is written. The reader must then pass none either, or it would
  // look for content that is not there.
  if (AFormat) AFormat->Serialiser(AInterface, MoiPrete());
}

void TCustomFormateur::WriteObject(TObjetInterfacable *AObjet,
                                   TypeClasseFormatSerialisation AFormat) {
  if (!AObjet) {
    WriteInterface(nullptr, AFormat);
    return;
  }
  // The cast names one interface of the object to start the query from. The reference obtained
  // lasts until the object is written.
  auto i = Supports<IInterface>(static_cast<IAvecConteneur *>(AObjet));
  if (!i) throw Exception(Format(CustomFormateur_RS_SansIInterface_S, NomClasse(*AObjet)));
  WriteInterface(i, AFormat);
}

// Reads the name, builds the object, then has the format fill it. AObjet is set as soon as the
// object exists, not at the end, so that ReadObject can free it if a later step raises.
void TCustomFormateur::LireObjet(TypeClasseFormatSerialisation AFormat, bool APossede,
                                 TObjetInterfacable *&AObjet, ComPtr<IInterface> &AInterface) {
  AObjet = nullptr;
  AInterface = nullptr;
  TNiveauImbrication<EReadError> niveau(FProfondeurLecture, CustomFormateur_RS_ErreurLectureFlux);
  TPretMoi pret(*this);
  BeginReadElement(NomElementObjet);
  {
    // The entry and what it holds stay put until the next name is read, after this block.
    TVerrouMetaInfo verrou;
    ComPtr<IMetaInfo> gardeMeta;
    IMetaInfo *meta = nullptr;
    TNomLu *lu = LireNomLu(gardeMeta, meta);
    if (meta) {
      // Fetched only for a message, so a normal reading does not pay for the text.
      auto nom = [meta] {
        QString n;
        meta->GetNom(n);
        return n;
      };
      ComPtr<IInstanciateur> gardeInstanciateur;
      IInstanciateur *const instanciateur = InstanciateurDe(lu, meta, gardeInstanciateur);
      if (!instanciateur) throw Exception(Format(CustomFormateur_RS_PasDInstanciateur_S, nom()));
      if (APossede) {
        AObjet = instanciateur->Instancier();
        if (AObjet && AObjet->GetLibererAuDernierRelachement()) {
          // Its class forces objects that go with their last reference: the reference taken to
          // read it would free it before it could be handed over.
          const QString classe = NomClasse(*AObjet);
          // Set to nil before the object is freed: ReadObject's cleanup looks at this same
          // variable and would otherwise free it twice. The class name had to be copied before
          // that too.
          std::exchange(AObjet, nullptr)->Free();
          throw Exception(Format(CustomFormateur_RS_ObjetSeulementInterface_S, classe));
        }
        if (AObjet) {
          // The format works on interfaces, so an owned object needs one as well. If it has none,
          // AObjet stays set and the caller's cleanup frees it.
          AInterface = Supports<IInterface>(static_cast<IAvecConteneur *>(AObjet));
          if (!AInterface) throw Exception(LoadResString(CustomFormateur_RS_ObjetNonInterfacable));
        }
      } else {
        // Handed out as an interface only: built to go with its last reference.
        instanciateur->InstancierInterface(AInterface);
      }
      // An instantiator that makes nothing cannot read the content that follows the name.
      if (!AInterface) throw Exception(Format(CustomFormateur_RS_PasDInstanciateur_S, nom()));
    }
  }
  // Outside the lock and after the table's entry was last used, because nested objects read names
  // of their own and may change the table.
  if (AInterface && AFormat) AFormat->Deserialiser(AInterface, MoiPrete());
  EndReadElement();
}

void TCustomFormateur::ReadInterface(TypeClasseFormatSerialisation AFormat,
                                     ComPtr<IInterface> &AInterface) {
  TObjetInterfacable *objet = nullptr;
  ComPtr<IInterface> lu;
  // Read into a local, so a failure leaves the caller's interface as it was. The object pointer
  // stays nil, since ownership was not asked for.
  LireObjet(AFormat, false, objet, lu);
  AInterface = std::move(lu);
}

TObjetInterfacable *TCustomFormateur::ReadObject(TypeClasseFormatSerialisation AFormat) {
  TObjetInterfacable *objet = nullptr;
  ComPtr<IInterface> reference;
  // Runs only if LireObjet raises. The object may not exist yet, for instance after an unknown
  // name, and then there is nothing to free.
  auto liberer = ALaSortie([&] {
    if (!objet) return;
    // Freed now, or by the release of our reference when it is the last one.
    objet->LibererDesQuePossible();
    reference = nullptr;
  });
  LireObjet(AFormat, true, objet, reference);
  // Disarms the cleanup: from here the object belongs to the caller, who gets nil when the stream
  // held the nil name.
  liberer.release();
  return objet;  // our reference goes: an owned object stays
}
