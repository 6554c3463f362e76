// The binary formatter reading bytes from a peer. The first byte chooses what is read: a
// declared object (results and errors, through the full format), an exception as the caller of a
// peer reads and raises it again, a run of primitives chosen by the next bytes, or typed values
// and whole streams.
// Property: every input is read or refused with the framework's exception; nothing else escapes
// (an allocation failure would), and no allocation is sized by a count the bytes cannot carry.
#include <vector>

#include <QBuffer>

#include "fuzz/serialisation/GrainesSerialisation.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Set.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"

namespace {
// The underlying byte can hold 0 to 255 while only 0 to 9 are named, so bytes from the input can
// fall outside the declared bounds.
enum TypeFuzz : uint8_t { tf0, tf1, tf2, tf3, tf4, tf5, tf6, tf7, tf8, tf9 };
}  // namespace
DECLARER_BORNES_ENUM(TypeFuzz, tf0, tf9);
RTTI_DECLARER_TYPE(TypeFuzz);
RTTI_DECRIRE_TYPE(TypeFuzz, t) {
  DecrireEnumeration<TypeFuzz>(
      t, "TypeFuzz", {"tf0", "tf1", "tf2", "tf3", "tf4", "tf5", "tf6", "tf7", "tf8", "tf9"});
}

namespace {
// Raw values compared with the first input byte, not digits: the character '1' (49) selects no
// mode.
enum : char { ModeObjet = 0, ModePrimitives = 1, ModeTypes = 2, ModeException = 3 };

// Reads one value and drops it; only the way the read ends matters. The modulo maps every selector
// byte to a case: 23 gives 11, which lands in the default and reads an Int64. Renumbering the
// cases changes what the "primitives" seed means.
void LirePrimitive(TBinaryFormatter *f, uint8_t choix) {
  switch (choix % 12) {
    case 0: {
      TBytes b;
      f->ReadBytes(b);
      break;
    }
    case 1: {
      QString s;
      f->ReadString(s);
      break;
    }
    case 2: {
      QList<int32_t> l;
      f->ReadIntegers(l);
      break;
    }
    case 3: {
      QList<uint32_t> l;
      f->ReadCardinals(l);
      break;
    }
    case 4: {
      TGUID g;
      f->ReadGuid(g);
      break;
    }
    case 5:
      f->ReadDouble();
      break;
    case 6:
      f->ReadChar();
      break;
    case 7:
      f->LireOctetsSiEgaux(QByteArray("abc"));
      break;
    case 8:
      f->LireChaineSiEgale(QStringLiteral("é"));
      break;
    case 9:
      f->LireEntierSiEgal(3);
      break;
    case 10:
      f->ReadClasse();
      break;
    default:
      f->ReadInt64();
  }
}

// The reads are made in the order the "types" seed writes its values; changing one side alone puts
// the seed out of step.
void LireTypes(TBinaryFormatter *f) {
  TypeFuzz e;
  f->Read(&e, OptionTolerante, TypeInfo<TypeFuzz>());
  TSet<TypeFuzz> s;
  f->Read(&s, 0, TypeInfo<TSet<TypeFuzz>>());
  std::vector<QString> chaines;
  f->Read(&chaines, 0, TypeInfo<std::vector<QString>>());
  std::vector<std::vector<int32_t>> tableaux;
  f->Read(&tableaux, 0, TypeInfo<std::vector<std::vector<int32_t>>>());
  QBuffer copie;
  copie.open(QIODevice::WriteOnly);
  f->LireFlux(&copie);
}

// The first byte picks the mode and the formatter sees only the rest. Framework exceptions end the
// read quietly; any other exception passes through to the fuzzer.
void Lire(const QByteArray &octets) {
  if (octets.isEmpty()) return;
  QBuffer tampon;
  tampon.setData(octets.mid(1));
  tampon.open(QIODevice::ReadOnly);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  try {
    switch (octets[0]) {
      case ModeObjet: {
        ComPtr<IInterface> objet;
        f->ReadInterface(TFSTout::Classe(), objet);
        break;
      }
      case ModeException: {
        // Raising the exception that was read exercises the caller's path too. The inner catch
        // takes the serialisable ones; another framework exception falls to the outer catch.
        if (auto e = ExceptionLue(f->ReadObject(TFSTout::Classe()))) {
          try {
            e->Lever();
          } catch (const EExceptionSerialisable &) {
          }
        }
        break;
      }
      case ModePrimitives: {
        // Each turn takes a selector byte, then its value, for at most 64 turns. The end is tested
        // only before the selector, so a value may still be cut short by the end of the input.
        for (int i = 0; i < 64 && !tampon.atEnd(); ++i) LirePrimitive(f, f->ReadByte());
        break;
      }
      case ModeTypes:
        LireTypes(f);
        break;
      default:
        break;
    }
  } catch (const Exception &) {
  }
  // Reached after a full read and after a refusal alike, since the catch above doesn't return.
  f->Free();
}

void EcrireGraines(const QString &dossier) {
  // Puts the mode byte before what the callback writes, the layout that Lire takes apart.
  auto ecrire = [&](const char *nom, char mode, auto e) {
    fuzz::EcrireGraine(dossier, QString::fromLatin1(nom),
                       QByteArray(1, mode) + fuzz::EcrireAvec<TBinaryFormatter>(e));
  };
  ecrire("erreur", ModeObjet,
         [](TBinaryFormatter *f) { f->WriteInterface(fuzz::ArbreResultats(), TFSTout::Classe()); });
  ecrire("exception_resultat", ModeException, [](TBinaryFormatter *f) {
    EResultat e(fuzz::ArbreResultats());
    f->WriteObject(&e, TFSTout::Classe());
  });
  ecrire("exception_rendue", ModeException, [](TBinaryFormatter *f) {
    EExceptionRendueSerialisable e(QStringLiteral("échec"), QStringLiteral("EConvertError"));
    f->WriteObject(&e, TFSTout::Classe());
  });
  // Alternates selector and value as LirePrimitive expects: 0 bytes, 1 string, 2 integers, 7 the
  // bytes compared with "abc" (here equal), 10 a class, here null.
  ecrire("primitives", ModePrimitives, [](TBinaryFormatter *f) {
    f->WriteByte(0);
    f->WriteBytes(QByteArray("xyz"));
    f->WriteByte(1);
    f->WriteString(QStringLiteral("é"));
    f->WriteByte(2);
    f->WriteIntegers({1, 2});
    f->WriteByte(7);
    f->WriteBytes(QByteArray("abc"));
    f->WriteByte(10);
    f->WriteClasse(nullptr);
  });
  // Includes edge values: the set holds the last enumerator, one string is null and one inner
  // array is empty.
  ecrire("types", ModeTypes, [](TBinaryFormatter *f) {
    const TypeFuzz e = tf3;
    f->Write(&e, 0, TypeInfo<TypeFuzz>());
    const TSet<TypeFuzz> s{tf1, tf9};
    f->Write(&s, 0, TypeInfo<TSet<TypeFuzz>>());
    const std::vector<QString> chaines{QStringLiteral("a"), QString()};
    f->Write(&chaines, 0, TypeInfo<std::vector<QString>>());
    const std::vector<std::vector<int32_t>> tableaux{{1}, {}};
    f->Write(&tableaux, 0, TypeInfo<std::vector<std::vector<int32_t>>>());
    QBuffer source;
    source.setData("flux");
    source.open(QIODevice::ReadOnly);
    f->EcrireFlux(&source);
  });
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserSerialisation();
  // Comes after the initialisation because the seeds are themselves written through the formatter.
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  Lire(fuzz::Octets(donnees, taille));
  return 0;
}
