// Prints its resource strings as the translation layer gives them, one "name:text" line each:
//   texte, format    two texts of the program, loaded on the main thread (the first load creates
//                    the dictionary)
//   absente          a text no language module translates
//   evaluees         the languages texts are given in
//   thread-avant     a text loaded by a worker thread before the dictionary exists
//   thread-apres     the same after it exists
//   controle         the start check of a windowed application ("-fenetre") or not: "ok" or the
//                    message
#include <cstdio>
#include <thread>

#include "core/objets/ClasseFinalisable.h"
#include "core/texte/LigneDeCommande.h"
#include "core/traduction/DictionnaireTraductions.h"
#include "core/traduction/HooksTraduction.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"

RESOURCESTRING(ProgrammeTraduit_RS_Bonjour, u"Bonjour");
RESOURCESTRING(ProgrammeTraduit_RS_FichierIntrouvable_S, u"Le fichier %s est introuvable.");
RESOURCESTRING(ProgrammeTraduit_RS_SansTraduction, u"Texte sans traduction");

namespace {
void Ecrire(const char *nom, const QString &texte) {
  std::printf("%s:%s\n", nom, texte.toUtf8().constData());
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char **argv) {
  TLigneDeCommande::DefinirArguments(argc, argv);
  InitialiserTraductions();

  std::thread([] { Ecrire("thread-avant", LoadResString(ProgrammeTraduit_RS_Bonjour)); }).join();
  Ecrire("texte", LoadResString(ProgrammeTraduit_RS_Bonjour));
  Ecrire("format", Format(ProgrammeTraduit_RS_FichierIntrouvable_S, QStringLiteral("a.txt")));
  Ecrire("absente", LoadResString(ProgrammeTraduit_RS_SansTraduction));
  std::thread([] { Ecrire("thread-apres", LoadResString(ProgrammeTraduit_RS_Bonjour)); }).join();
  if (const ComPtr<IDictionnaireTraductions> d =
          TSingletonDictionnaireTraductions::GetDictionnaire()) {
    QStringList langues;
    for (uint16_t l : d->LanguesEvaluees()) langues << QString::number(l);
    Ecrire("evaluees", langues.join(u','));
  }
  try {
    ControlerInstallationTraductions(TLigneDeCommande::ParametrePresent(QStringLiteral("fenetre")));
    Ecrire("controle", QStringLiteral("ok"));
  } catch (const Exception &e) {
    Ecrire("controle", e.Message());
  }
  TClasseFinalisable::TerminerFinalisations();
  return 0;
}
