// The selection list's lazy cell controls: registered by message, placed again as the rows
// scroll, let go once they hide themselves; and the timer that tells the end of a scroll.
#include "listgrid/listeselec/QvListeSelec.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

namespace {
// A scroll ends this long after its last step: a bar dragged, then the rows moved by the grid.
constexpr uint32_t AttenteFinDefilement = 500;
constexpr uint32_t AttenteFinDeplacement = 50;

// Chains AAjout after the handler already set.
void Chainer(TNotifyEvent &AEvenement, TNotifyEvent AAjout) {
  TNotifyEvent avant = std::move(AEvenement);
  AEvenement = [avant = std::move(avant), AAjout = std::move(AAjout)](TComponent *Sender) {
    if (avant) avant(Sender);
    AAjout(Sender);
  };
}
}  // namespace

void TListeSelec::BrancherDefilement() {
  FMinuterieDefilement = std::make_unique<TTimer>();
  FMinuterieDefilement->SetEnabled(false);
  FMinuterieDefilement->SetOnTimer([this] { FinDefilement(); });
  Chainer(ListeChoix->OnBeginScroll,
          [this](TComponent *) { DebutDefilement(AttenteFinDefilement); });
  Chainer(ListeChoix->OnEndScroll, [this](TComponent *) { FinDefilement(); });
  TTopLeftEvent avant = std::move(ListeChoix->OnPreTopLeftChanged);
  ListeChoix->OnPreTopLeftChanged = [this, avant = std::move(avant)](TComponent *Sender,
                                                                     TListCoord AAncien,
                                                                     TListCoord ANouveau) {
    if (avant) avant(Sender, AAncien, ANouveau);
    DebutDefilement(AttenteFinDefilement);
    FMinuterieDefilement->SetInterval(AttenteFinDeplacement);
  };
  Chainer(ListeChoix->OnRowHeightsChanged,
          [this](TComponent *) { RafraichirControlesParesseux(); });
  Chainer(ListeChoix->OnResize, [this](TComponent *) {
    if (!FControlesParesseux.empty()) {
      ListeChoix->Invalidate();
      RafraichirControlesParesseux();
    }
  });
}

void TListeSelec::DebrancherDefilement() {
  if (!ListeChoix) return;
  // The list outlives the frame's own fields while the frame is freed.
  ListeChoix->OnBeginScroll = nullptr;
  ListeChoix->OnEndScroll = nullptr;
  ListeChoix->OnPreTopLeftChanged = nullptr;
  ListeChoix->OnRowHeightsChanged = nullptr;
  ListeChoix->OnResize = nullptr;
}

void TListeSelec::DebutDefilement(uint32_t AIntervalle) {
  if (!FDefilement) {
    RafraichirControlesParesseux();
    FDefilement = true;
    FMinuterieDefilement->SetEnabled(true);
  }
  // A new interval starts the count again.
  FMinuterieDefilement->SetInterval(AIntervalle);
}

void TListeSelec::FinDefilement() {
  FGrille->Invalidate();
  RafraichirControlesParesseux();
  FMinuterieDefilement->SetEnabled(false);
  FDefilement = false;
}

void TListeSelec::InscrireControleParesseux(TControleParesseuxBase *AControle, int32_t AId) {
  if (!AControle) return;
  std::unique_ptr<TControleParesseuxBase> controle(AControle);
  controle->DoCreer(FGrille, AId, FDefilement);
  FControlesParesseux.push_back(std::move(controle));
}

void TListeSelec::ReplacerControleParesseux(TControleParesseuxBase *AControle) {
  if (AControle) AControle->DoReplacer(FDefilement);
}

void TListeSelec::RafraichirControlesParesseux() {
  if (!GetVisible()) return;
  // Taken out first, let go after: a control's Liberer may register or refresh again.
  std::vector<std::unique_ptr<TControleParesseuxBase>> partis;
  for (size_t i = FControlesParesseux.size(); i-- > 0;) {
    if (!FControlesParesseux[i]->Cacher()) continue;
    partis.push_back(std::move(FControlesParesseux[i]));
    FControlesParesseux.erase(FControlesParesseux.begin() + std::ptrdiff_t(i));
  }
  for (auto it = partis.rbegin(); it != partis.rend(); ++it) {
    (*it)->Liberer();
    it->reset();
  }
  if (FContenu) FContenu->SurDefilement(this);
}

void TListeSelec::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case MessageInscrireControleParesseux:
      InscrireControleParesseux(reinterpret_cast<TControleParesseuxBase *>(Message.LParam),
                                int32_t(Message.WParam));
      return;
    case MessageReplacerControleParesseux:
      ReplacerControleParesseux(reinterpret_cast<TControleParesseuxBase *>(Message.LParam));
      return;
    default:
      TQvSkinFrame::WndProc(Message);
  }
}
