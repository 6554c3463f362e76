// The routing half of the interlocutor: route listing, additions and removals with their
// propagation, announcements, withdrawals, probes and the images made from announcements.
#include <algorithm>

#include "platform/base/ALaSortie.h"
#include "platform/base/ResourceString.h"
#include "serialisation/interlocuteur/InfoRoutage.h"
#include "serialisation/interlocuteur/Interlocuteur.h"

// The step holds the live object as well as its identifier. GetItineraire can find the object
// again from the identifier when a step lacks it.
TypeInfoEtapeItineraire CreerEtapeInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur) {
  TypeInfoEtapeItineraire e;
  AInterlocuteur->GetNom(e.Nom);
  e.EstInterlocuteur = true;
  AInterlocuteur->GetIdentifiant(e.IDInterlocuteur);
  e.Interlocuteur = AInterlocuteur;
  return e;
}

TypeInfoEtapeItineraire CreerEtapeIntermediaire(const ComPtr<IIntermediaire> &AIntermediaire) {
  TypeInfoEtapeItineraire e;
  AIntermediaire->GetNom(e.Nom);
  return e;
}

// Leaves each side with routes that go through the other. A learns first, so the table then handed
// to B already holds what came from B; AjouterInfoConnectes leaves alone an identifier that B
// already routes, apart from replacing a provisional itinerary. Passing false means an identifier
// already reached through another intermediary is passed over instead of raising an error. Nothing
// is exchanged unless both are active.
void ConnecterInterlocuteursLocaux(const ComPtr<IInterlocuteur> &A,
                                   const ComPtr<IInterlocuteur> &B) {
  if (!A->EstActif() || !B->EstActif()) return;
  TypeInfoInterlocuteursConnectes infos;
  B->ObtenirInfoConnectes(A, true, infos);
  A->AjouterInfoConnectes(infos, B, false);
  infos.clear();
  A->ObtenirInfoConnectes(B, true, infos);
  B->AjouterInfoConnectes(infos, A, false);
}

namespace {
void AjouterEtape(TypeInfoInterlocuteursConnectes &AInfos, const TypeInfoEtapeItineraire &AEtape) {
  for (auto &i : AInfos) i.InfoItineraire.push_back(AEtape);
}
bool Contient(const std::vector<TGUID> &AIds, const TGUID &AId) {
  return std::find(AIds.begin(), AIds.end(), AId) != AIds.end();
}
}  // namespace

// Fills AInfos with a snapshot of the table, replacing its former content. With isolation by
// declarant and an intermediary given, the snapshot is cut down to what the routes already going
// through that intermediary let it see. Without an intermediary nothing is filtered.
void TInterlocuteur::ObtenirInfoConnectes(const ComPtr<IIntermediaire> &AIntermediaire,
                                          bool AAjouterEtape,
                                          TypeInfoInterlocuteursConnectes &AInfos) {
  AInfos.clear();
  for (const auto &[cle, route] : routes_)
    AInfos.push_back({cle, route.Cible, route.IdIsolation, route.InfoItineraire, false});
  if (isolationParDeclarant_ && AIntermediaire) {
    TEnsembleIsolation ensemble;
    for (const auto &[cle, route] : routes_) {
      if (!route.Intermediaire || !SameObject(route.Intermediaire, AIntermediaire)) continue;
      if (route.IdIsolation.IsEmpty()) ensemble.Tout = true;
      ensemble.Ids.push_back(route.IdIsolation);
    }
    AInfos = Filtrer(AInfos, ensemble);
  }
  // Steps are appended at the end, so an itinerary reads from the target towards whoever holds the
  // route.
  if (AAjouterEtape) AjouterEtape(AInfos, CreerEtapeInterlocuteur(Moi()));
}

// Builds one entry per neighbour, saying which isolation ids it may hear of. With isolation by
// declarant, three routes through one channel with ids X, X and Y give Ids {X, Y}; a fourth with
// an empty id sets Tout, and Filtrer then ignores the ids. Without that mode each entry has Tout
// set.
std::vector<TInterlocuteur::TEnsembleIsolation> TInterlocuteur::EnsemblesIsolation(
    const ComPtr<IIntermediaire> &AExclu) const {
  std::vector<TEnsembleIsolation> r;
  for (const auto &[cle, route] : routes_) {
    // Routes without an intermediary lead to no neighbour, and the excluded one is usually the
    // source of the change, which must not hear it back.
    if (!route.Intermediaire || (AExclu && SameObject(route.Intermediaire, AExclu))) continue;
    // Named, not captured: clang 14 cannot capture a structured binding.
    const ComPtr<IIntermediaire> &intermediaire = route.Intermediaire;
    auto it = std::find_if(r.begin(), r.end(), [&](const TEnsembleIsolation &e) {
      return SameObject(e.Intermediaire, intermediaire);
    });
    // The insertion can reallocate the vector, so the iterator is taken again from its result.
    if (it == r.end()) it = r.insert(r.end(), TEnsembleIsolation{route.Intermediaire, false, {}});
    if (!isolationParDeclarant_ || route.IdIsolation.IsEmpty())
      it->Tout = true;
    else if (!it->Tout && !Contient(it->Ids, route.IdIsolation))
      it->Ids.push_back(route.IdIsolation);
  }
  // No route through them yet: they learn what AnnoncerSur gave them, filtered the same way.
  for (const auto &canal : canauxSansReponse_) {
    // With isolation by declarant these channels get an empty id list, so Filtrer lets through
    // only entries with an empty isolation id or with this interlocutor's own.
    if (AExclu && SameObject(canal, AExclu)) continue;
    if (std::none_of(r.begin(), r.end(), [&](const TEnsembleIsolation &e) {
          return SameObject(e.Intermediaire, canal);
        }))
      r.push_back({canal, !isolationParDeclarant_, {}});
  }
  return r;
}

// Called when the peer announces itself, when routes are withdrawn for the channel and when the
// first send fails. Does nothing if the channel is not in the list.
void TInterlocuteur::OublierCanalSansReponse(const ComPtr<IIntermediaire> &AIntermediaire) {
  std::erase_if(canauxSansReponse_,
                [&](const ComPtr<IIntermediaire> &c) { return SameObject(c, AIntermediaire); });
}

// Without Tout, an entry passes if its isolation id is empty, equals this interlocutor's own or is
// listed in the ensemble. The order of the entries is kept.
TypeInfoInterlocuteursConnectes TInterlocuteur::Filtrer(
    const TypeInfoInterlocuteursConnectes &AInfos, const TEnsembleIsolation &AEnsemble) const {
  if (AEnsemble.Tout) return AInfos;
  TypeInfoInterlocuteursConnectes r;
  for (const auto &i : AInfos)
    if (i.IdIsolation.IsEmpty() || i.IdIsolation == idIsolation_ ||
        Contient(AEnsemble.Ids, i.IdIsolation))
      r.push_back(i);
  return r;
}

// Replaces each target pointer by the identifiers and properties a peer needs to find or recreate
// it. An entry without a target keeps the default values for these.
TypeInfoInterlocuteursConnectesPortable TInterlocuteur::Portable(
    const TypeInfoInterlocuteursConnectes &AInfos) const {
  TypeInfoInterlocuteursConnectesPortable r;
  for (const auto &i : AInfos) {
    TypeInfoInterlocuteurConnectePortable p;
    p.Identifiant = i.Identifiant;
    if (i.Cible) {
      i.Cible->GetIdentifiant(p.IdCible);
      i.Cible->GetIdInterlocuteurOrig(p.IdInterlocuteurOrig);
      i.Cible->GetIdInterlocuteurDeclarant(p.IdInterlocuteurDeclarant);
      p.Fonctions = i.Cible->GetFonctions();
      i.Cible->GetInfoProtectionOctets(p.InfoProtection);
    }
    p.IdIsolation = i.IdIsolation;
    // A provisional itinerary is left out, and the receiver marks a route that arrives without
    // steps as provisional in its turn.
    if (!i.InfoItineraireProvisoire) p.InfoItineraire = i.InfoItineraire;
    r.push_back(std::move(p));
  }
  return r;
}

// Announcements and withdrawals share this format and destination and differ only in the
// authorisations. The sender's id_ goes with them: RecevoirRetrait uses it to find the channel,
// and RecevoirAnnonce uses it as the isolation id where none is given.
void TInterlocuteur::EnvoyerInfoRoutage(const ComPtr<IIntermediaire> &AIntermediaire,
                                        int32_t AAutorisations,
                                        const TypeInfoInterlocuteursConnectesPortable &AInfos) {
  AIntermediaire->Transmettre(Moi(), id_, IdDestinationRoutage, 0, AAutorisations,
                              EcrireInfoRoutage({id_, AInfos}));
}

// Gives a new channel the whole table it may see. Each itinerary gains two steps, this
// interlocutor and then the channel, and the peer adds its own end of the channel on arrival.
void TInterlocuteur::AnnoncerSur(const ComPtr<IIntermediaire> &AIntermediaire) {
  TypeInfoInterlocuteursConnectes infos;
  ObtenirInfoConnectes(AIntermediaire, true, infos);
  AjouterEtape(infos, CreerEtapeIntermediaire(AIntermediaire));
  // Noted before sending: a channel may answer at once, from within the send.
  canauxSansReponse_.push_back(AIntermediaire);
  // Only a failed send takes the note back here. After a successful one it stays until the peer's
  // announcement or the channel's removal clears it.
  auto oublier = ALaSortie([&] { OublierCanalSansReponse(AIntermediaire); });
  EnvoyerInfoRoutage(AIntermediaire, AutorisationsAnnonce, Portable(infos));
  oublier.release();
}

// Rebuilds both lists from routes_, so it must follow each change to the table and come before
// NotifierChangements. A target routed under two identifiers, such as its own and its original
// one, appears once in connectes_. Identifiers other than id_ that lead back to this object go to
// images_.
void TInterlocuteur::RecalculerListes() {
  connectes_.clear();
  images_.clear();
  const ComPtr<IInterlocuteur> moi = Moi();
  for (const auto &[cle, route] : routes_) {
    if (SameObject(route.Cible, moi)) {
      if (cle != id_) images_.push_back(cle);
      continue;
    }
    const ComPtr<IInterlocuteur> &cible = route.Cible;
    if (std::none_of(connectes_.begin(), connectes_.end(),
                     [&](const ComPtr<IInterlocuteur> &c) { return SameObject(c, cible); }))
      connectes_.push_back(route.Cible);
  }
}

// Compares the lists with those of the last call and reports only the differences. Connections are
// told to the subscribers of the other interlocutor, with this one as argument; image identifiers
// are told to this one's own subscribers.
void TInterlocuteur::NotifierChangements() {
  auto dans = [](const TypeInterlocuteurs &AListe, const ComPtr<IInterlocuteur> &AX) {
    return std::any_of(AListe.begin(), AListe.end(),
                       [&](const ComPtr<IInterlocuteur> &c) { return SameObject(c, AX); });
  };
  // The differences are taken first: a subscriber may add or remove routes meanwhile.
  TypeInterlocuteurs apparus, disparus;
  for (const auto &c : connectes_)
    if (!dans(connectesPrecedents_, c)) apparus.push_back(c);
  for (const auto &c : connectesPrecedents_)
    if (!dans(connectes_, c)) disparus.push_back(c);
  TypeIdInterlocuteurs imagesApparues, imagesDisparues;
  for (const auto &i : images_)
    if (!Contient(imagesPrecedentes_, i)) imagesApparues.push_back(i);
  for (const auto &i : imagesPrecedentes_)
    if (!Contient(images_, i)) imagesDisparues.push_back(i);
  // Stored before any subscriber runs, so a nested call compares with the current state and does
  // not report the same change again.
  connectesPrecedents_ = connectes_;
  imagesPrecedentes_ = images_;
  const ComPtr<IInterlocuteur> moi = Moi();
  auto diffuseurDe = [](const ComPtr<IInterlocuteur> &AX) {
    ComPtr<IInvocateurAbonnesInterlocuteur> inv;
    AX->GetInvocateurAbonnes(inv);
    ComPtr<IAbonneInterlocuteur> d;
    inv->GetDiffuseur(d);
    return d;
  };
  for (const auto &x : apparus) diffuseurDe(x)->SurConnexion(moi);
  for (const auto &x : disparus) diffuseurDe(x)->SurDeconnexion(moi);
  const ComPtr<IAbonneInterlocuteur> diffuseur = Diffuseur();
  for (const auto &i : imagesApparues) diffuseur->SurAjoutIdentifiantImage(i);
  for (const auto &i : imagesDisparues) diffuseur->SurSuppressionIdentifiantImage(i);
}

// Adds the routes learnt from AIntermediaire and passes on only the identifiers that were unknown.
// A known identifier keeps its route, and nothing is sent for it; once a ring of interlocutors
// knows a route, its propagation therefore stops. Does nothing when inactive.
void TInterlocuteur::AjouterInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                                          const ComPtr<IIntermediaire> &AIntermediaire,
                                          bool APremiereConnexion) {
  if (!EstActif()) return;
  // Keeps this object alive while subscribers and neighbours are called, even if one of them drops
  // the last outside reference.
  const ComPtr<IInterlocuteur> garde = Moi();
  const std::vector<TEnsembleIsolation> ensembles = EnsemblesIsolation(AIntermediaire);
  TypeInfoInterlocuteursConnectes nouveaux;
  for (const auto &info : AInfos) {
    auto it = routes_.find(info.Identifiant);
    if (it == routes_.end()) {
      routes_[info.Identifiant] = {info.Cible, info.IdIsolation, AIntermediaire,
                                   info.InfoItineraire, info.InfoItineraireProvisoire};
      nouveaux.push_back(info);
    } else if (it->second.InfoItineraireProvisoire) {
      // Only the itinerary is completed; the target and the intermediary stay as first recorded.
      it->second.InfoItineraire = info.InfoItineraire;
      it->second.InfoItineraireProvisoire = info.InfoItineraireProvisoire;
    } else if (APremiereConnexion && it->second.Intermediaire &&
               !SameObject(it->second.Intermediaire, AIntermediaire)) {
      const ComPtr<IIntermediaire> ancien = it->second.Intermediaire;
      // A probe goes down the older channel before the new one is refused. If the far side no
      // longer knows the target, RecevoirSonde there answers with a withdrawal, which removes the
      // old route.
      ancien->Transmettre(Moi(), id_, info.Identifiant, 0, AutorisationsSonde, TBytes());
      // Entries inserted earlier in this loop are still in the table at this point;
      // RecevoirAnnonce catches the exception and removes those that go through its channel.
      throw ERoutageImpossibleSilencieux(LoadResString(Interlocuteur_RS_CanalPrecedentNonFerme));
    }
  }
  if (nouveaux.empty()) return;
  // From here a failure withdraws the new routes again, also from the neighbours already told.
  auto supprimer = ALaSortie([&] { SupprimerInfoConnectes(nouveaux, AIntermediaire); });
  RecalculerListes();
  for (const auto &ensemble : ensembles) {
    TypeInfoInterlocuteursConnectes filtres = Filtrer(nouveaux, ensemble);
    if (filtres.empty()) continue;
    AjouterEtape(filtres, CreerEtapeInterlocuteur(Moi()));
    // A neighbour in the same process is called directly and has this object as its intermediary.
    // A remote one gets a message, with the channel as an extra step.
    if (auto local = Supports<IInterlocuteur>(ensemble.Intermediaire)) {
      local->AjouterInfoConnectes(filtres, Moi(), false);
    } else {
      AjouterEtape(filtres, CreerEtapeIntermediaire(ensemble.Intermediaire));
      EnvoyerInfoRoutage(ensemble.Intermediaire, AutorisationsAnnonce, Portable(filtres));
    }
  }
  NotifierChangements();
  supprimer.release();
}

// Removes the listed routes that go through AIntermediaire, or whatever their intermediary when it
// is null, together with any route whose target has gone inactive. Neighbours then hear of what
// was really removed.
void TInterlocuteur::SupprimerInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                                            const ComPtr<IIntermediaire> &AIntermediaire) {
  const ComPtr<IInterlocuteur> garde = Moi();
  // A channel that closes before its peer announced itself.
  if (AIntermediaire) OublierCanalSansReponse(AIntermediaire);
  // Taken before anything is erased: a neighbour whose last route goes away below would otherwise
  // drop out of the list and never hear of the removal.
  const std::vector<TEnsembleIsolation> ensembles = EnsemblesIsolation(AIntermediaire);
  TypeInfoInterlocuteursConnectes retires;
  auto retirer = [&](std::map<TGUID, TypeInfoRoutageInterlocuteur>::iterator AIt) {
    retires.push_back({AIt->first, AIt->second.Cible, AIt->second.IdIsolation,
                       AIt->second.InfoItineraire, AIt->second.InfoItineraireProvisoire});
    routes_.erase(AIt);
  };
  // Routes whose target went inactive; the own route stays while the table holds it.
  for (auto it = routes_.begin(); it != routes_.end();) {
    // Erasing from a map invalidates the erased iterator, so the next one is taken first.
    auto suivant = std::next(it);
    if (it->second.Cible && !SameObject(it->second.Cible, garde) && !it->second.Cible->EstActif())
      retirer(it);
    it = suivant;
  }
  for (const auto &info : AInfos) {
    auto it = routes_.find(info.Identifiant);
    if (it == routes_.end()) continue;
    // The same identifier may be reached through another channel, and that route must survive.
    if (AIntermediaire && !SameObject(it->second.Intermediaire, AIntermediaire)) continue;
    retirer(it);
  }
  // Also ends the propagation: an interlocutor with nothing left to remove tells nobody.
  if (retires.empty()) return;
  RecalculerListes();
  for (const auto &ensemble : ensembles) {
    const TypeInfoInterlocuteursConnectes filtres = Filtrer(retires, ensemble);
    if (filtres.empty()) continue;
    if (auto local = Supports<IInterlocuteur>(ensemble.Intermediaire)) {
      // Passing this object as the intermediary limits the neighbour to the routes it holds
      // through here. Remote channels are told only when the removal itself came with an
      // intermediary.
      local->SupprimerInfoConnectes(filtres, Moi());
    } else if (AIntermediaire) {
      try {
        EnvoyerInfoRoutage(ensemble.Intermediaire, AutorisationsRetrait, Portable(filtres));
      } catch (Exception &) {
        // A channel that cannot take the withdrawal is going away itself.
      }
    }
  }
  // Losing the route to its original identifier makes the interlocutor inactive.
  if (routes_.count(idOrig_) == 0) SetActif(false);
  RetirerBlocagesCaducs(true);
  NotifierChangements();
  InterrompreAppelsSansRoute();
}

// Ends the pending calls whose target has no route left, so it has to run after the table was
// reduced.
void TInterlocuteur::InterrompreAppelsSansRoute() {
  std::vector<int32_t> perdus;
  for (const auto &[echange, cible] : ciblesAppels_)
    if (routes_.count(cible) == 0) perdus.push_back(echange);
  // The exchanges are collected first because erasing would upset the loop over the map. Each is
  // erased before its interruption, so code run from there no longer finds it.
  for (int32_t echange : perdus) {
    ciblesAppels_.erase(echange);
    reponses_->Interrompre(echange, true, LoadResString(Interlocuteur_RS_CanalFerme));
  }
}

// An unknown identifier gives an empty itinerary. Steps known only by identifier get their object
// from the table where it has one, and the completed itinerary is stored back for later requests.
void TInterlocuteur::GetItineraire(const TGUID &AId, TypeInfoItineraire &AItineraire) {
  AItineraire.clear();
  auto it = routes_.find(AId);
  if (it == routes_.end()) return;
  AItineraire = it->second.InfoItineraire;
  bool rempli = false;
  for (auto &etape : AItineraire) {
    if (!etape.EstInterlocuteur || etape.Interlocuteur) continue;
    auto r = routes_.find(etape.IDInterlocuteur);
    if (r == routes_.end()) continue;
    etape.Interlocuteur = r->second.Cible;
    rempli = true;
  }
  if (rempli) {
    it = routes_.find(AId);
    if (it != routes_.end()) it->second.InfoItineraire = AItineraire;
  }
}

// Turns each announced entry into a local object, either one already known or a new image, then
// adds the routes and links the images kept with this interlocutor. A failure in that work is not
// passed to the caller: the images are made inactive and the routes through this channel removed.
void TInterlocuteur::RecevoirAnnonce(const ComPtr<IIntermediaire> &AEmetteur,
                                     const TBytes &ADonnees) {
  // The peer has answered: from now on the routes through its channel say what it hears of (an
  // announcement refused leaves it none, as a second channel to an interlocutor already reached).
  OublierCanalSansReponse(AEmetteur);
  const TypeInfoInterlocuteursConnectesPortableEtDeclarant info = LireInfoRoutage(ADonnees);
  if (!EstActif()) return;
  const ComPtr<IInterlocuteur> garde = Moi();
  TypeInfoInterlocuteursConnectes records;
  std::vector<ComPtr<IInterlocuteur>> images;
  TypeInfoInterlocuteursConnectesPortable renvois;
  try {
    for (const auto &e : info.InfoConnectes) {
      TGUID isolation = e.IdIsolation;
      if (isolation.IsEmpty() && isolationParDeclarant_) isolation = info.IdInterlocuteurDeclarant;
      ComPtr<IInterlocuteur> objet;
      // The order matters: this interlocutor itself, then a routed target, then an image made
      // earlier in the same announcement. Two entries K1 and K2 with the same original identifier
      // thus share one image.
      if (e.IdInterlocuteurOrig == idOrig_) {
        objet = Moi();
      } else if (auto r = routes_.find(e.IdCible); r != routes_.end()) {
        objet = r->second.Cible;
      } else if (auto o = routes_.find(e.IdInterlocuteurOrig); o != routes_.end()) {
        objet = o->second.Cible;
      } else {
        for (const auto &image : images) {
          TGUID orig;
          image->GetIdInterlocuteurOrig(orig);
          if (orig == e.IdInterlocuteurOrig) objet = image;
        }
      }
      if (!objet) {
        // The peer returns something declared from here that is no longer routed here. It is told
        // to withdraw it, and no image is made.
        if (e.IdInterlocuteurDeclarant == id_) {
          TypeInfoInterlocuteurConnectePortable renvoi;
          renvoi.Identifiant = renvoi.IdCible = e.IdInterlocuteurOrig;
          renvois.push_back(renvoi);
          continue;
        }
        auto *image = Creer<TInterlocuteur>(e.Fonctions, connecteur_, nullptr, false, isolation,
                                            classeFormat_, true, e.IdInterlocuteurOrig,
                                            info.IdInterlocuteurDeclarant);
        image->infoProtectionOctets_ = e.InfoProtection;
        objet = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(image));
        images.push_back(objet);
      }
      // Each entry gives two routes to the same object, one under the announced identifier and one
      // under the original. The second has no itinerary of its own and is marked provisional. If
      // both identifiers are equal, the second record finds the route already present.
      records.push_back(
          {e.Identifiant, objet, isolation, e.InfoItineraire, e.InfoItineraire.empty()});
      records.push_back({e.IdInterlocuteurOrig, objet, isolation, {}, true});
    }
    if (!renvois.empty()) EnvoyerInfoRoutage(AEmetteur, AutorisationsRetrait, renvois);
    if (!records.empty()) {
      // Worked out before the routes are added, since afterwards the channel would always appear
      // in the table. It turns on the refusal of a second channel in AjouterInfoConnectes.
      const bool premiere = std::none_of(routes_.begin(), routes_.end(), [&](const auto &r) {
        return r.second.Intermediaire && SameObject(r.second.Intermediaire, AEmetteur);
      });
      AjouterEtape(records, CreerEtapeIntermediaire(AEmetteur));
      AjouterInfoConnectes(records, AEmetteur, premiere);
    }
    // An image is kept only if the table really leads to it under its original identifier;
    // otherwise it is made inactive.
    for (const auto &image : images) {
      TGUID orig;
      image->GetIdInterlocuteurOrig(orig);
      auto r = routes_.find(orig);
      if (image->EstActif() && r != routes_.end() && SameObject(r->second.Cible, image))
        ConnecterInterlocuteursLocaux(Moi(), image);
      else
        image->SetActif(false);
    }
  } catch (Exception &) {
    for (const auto &image : images) image->SetActif(false);
    try {
      SupprimerInfoConnectes(records, AEmetteur);
    } catch (Exception &) {
    }
  }
}

// Identifiers not routed here are skipped, and if none is known the declarant is not even looked
// up. Otherwise the declarant must have a route, since that route tells which channel the
// withdrawal concerns.
void TInterlocuteur::RecevoirRetrait(const TBytes &ADonnees) {
  const TypeInfoInterlocuteursConnectesPortableEtDeclarant info = LireInfoRoutage(ADonnees);
  TypeInfoInterlocuteursConnectes retraits;
  for (const auto &e : info.InfoConnectes) {
    auto it = routes_.find(e.Identifiant);
    if (it != routes_.end())
      retraits.push_back({e.Identifiant, it->second.Cible, it->second.IdIsolation, {}, false});
  }
  if (retraits.empty()) return;
  auto declarant = routes_.find(info.IdInterlocuteurDeclarant);
  if (declarant == routes_.end())
    throw EExceptionMauvaisFormatInfoRoutage(
        LoadResString(Interlocuteur_RS_InfoRoutageFormatIncorrect));
  // A copy, because the removal may erase the declarant's own route.
  const ComPtr<IIntermediaire> intermediaire = declarant->second.Intermediaire;
  SupprimerInfoConnectes(retraits, intermediaire);
}

// Passes a probe along the route towards its target, keeping the original source. Where the target
// is unknown, the previous hop is told to withdraw it. A route without an intermediary ends the
// probe here.
void TInterlocuteur::RecevoirSonde(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                                   const TGUID &AIdCible, int32_t AAutorisations) {
  auto it = routes_.find(AIdCible);
  if (it == routes_.end()) {
    TypeInfoInterlocuteurConnectePortable absent;
    absent.Identifiant = absent.IdCible = AIdCible;
    EnvoyerInfoRoutage(AEmetteur, AutorisationsRetrait, {absent});
    return;
  }
  if (const ComPtr<IIntermediaire> suivant = it->second.Intermediaire)
    suivant->Transmettre(Moi(), AIdSource, AIdCible, 0, AAutorisations, TBytes());
}
