#include "platform/base/ALaSortie.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct EPremiere : std::runtime_error {
  EPremiere() : std::runtime_error("premiere") {}
};
struct ENettoyage : std::runtime_error {
  ENettoyage() : std::runtime_error("nettoyage") {}
};

// The cleanup runs once, at the end of the guard's scope, whichever way the scope ends; released,
// never. What the scope threw is what its caller sees.
TEST(ALaSortie, LeNettoyageSuitLaPorteeSaufRelache) {
  struct TCas {
    const char *nom;
    bool leve;
    bool relache;
    int nettoyages;
  };
  const TCas cas[] = {
      {.nom = "fin normale", .leve = false, .relache = false, .nettoyages = 1},
      {.nom = "exception", .leve = true, .relache = false, .nettoyages = 1},
      {.nom = "relâché, fin normale", .leve = false, .relache = true, .nettoyages = 0},
      {.nom = "relâché avant l'exception", .leve = true, .relache = true, .nettoyages = 0},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::vector<std::string> trace;
    const auto portee = [&] {
      auto fin = ALaSortie([&] { trace.push_back("nettoyage"); });
      trace.push_back("corps");
      if (c.relache) fin.release();
      if (c.leve) throw EPremiere();
      trace.push_back("fin du corps");
    };
    if (c.leve) {
      EXPECT_THROW(portee(), EPremiere);
    } else {
      portee();
    }
    trace.push_back("après");
    std::vector<std::string> attendu{"corps"};
    if (!c.leve) attendu.push_back("fin du corps");
    if (c.nettoyages) attendu.push_back("nettoyage");
    attendu.push_back("après");
    EXPECT_EQ(trace, attendu);
  }
}

// Two guards undo in the reverse order of their making, after what was made after them, as the
// nested blocks they replace did.
TEST(ALaSortie, LesGardesSeDefontALEnversDeLeurCreation) {
  std::vector<std::string> trace;
  struct TObjet {
    std::vector<std::string> &trace;
    ~TObjet() { trace.push_back("objet"); }
  };
  try {
    const auto premiere = ALaSortie([&] { trace.push_back("premiere"); });
    const auto seconde = ALaSortie([&] { trace.push_back("seconde"); });
    TObjet objet{trace};
    throw EPremiere();
  } catch (const EPremiere &) {
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"objet", "seconde", "premiere"}));
}

// On the normal path the cleanup's exception leaves the scope, as the cleanup written after the
// block did; while an exception unwinds, the first one goes on and the process is not ended.
TEST(ALaSortie, UnNettoyageQuiLeveNeRemplacePasLExceptionEnCours) {
  const auto normal = [] { const auto fin = ALaSortie([] { throw ENettoyage(); }); };
  EXPECT_THROW(normal(), ENettoyage);

  const auto exception = [] {
    const auto fin = ALaSortie([] { throw ENettoyage(); });
    throw EPremiere();
  };
  EXPECT_THROW(exception(), EPremiere);
}

// A guard made inside a catch block, or in a destructor that runs during unwinding, ends
// normally when its own scope does: the exception already in flight is not its scope's.
TEST(ALaSortie, UneExceptionDejaEnVolNEstPasCelleDeLaPortee) {
  bool nettoyageLeve = false;
  try {
    throw EPremiere();
  } catch (const EPremiere &) {
    try {
      const auto fin = ALaSortie([] { throw ENettoyage(); });
    } catch (const ENettoyage &) {
      nettoyageLeve = true;
    }
  }
  EXPECT_TRUE(nettoyageLeve);

  struct TDetruitPendantLeDeroulement {
    bool &attrapee;
    ~TDetruitPendantLeDeroulement() {
      try {
        const auto fin = ALaSortie([] { throw ENettoyage(); });
      } catch (const ENettoyage &) {
        attrapee = true;
      }
    }
  };
  bool attrapee = false;
  try {
    TDetruitPendantLeDeroulement d{attrapee};
    throw EPremiere();
  } catch (const EPremiere &) {
  }
  EXPECT_TRUE(attrapee);
}

}  // namespace
