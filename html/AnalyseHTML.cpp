// The parser of THtmlDocument: from the source to the tree, then the table repair.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "html/EntiteHtml.h"
#include "html/QvDrawHTML.h"
#include "platform/base/Horloge.h"

namespace {
// Limited to ASCII, as tag names are: an accented letter after "<" leaves the "<" as ordinary
// text.
bool EstLettreAscii(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool EstTypeBloc(const THtmlContent *n, TypeHtmlBlock t) {
  return THtmlDocument::TestBlockType(n, TypeHtmlsBlock{t});
}
bool EstTypeInLine(const THtmlContent *n, TypeHtmlInLine t) {
  return THtmlDocument::TestInLineType(n, TypeHtmlsInLine{t});
}

// Nodes in creation order of which the last open one is wanted; closed ones leave lazily, so
// each node enters and leaves once over the whole parse.
class TPileOuverts {
 public:
  void Empiler(THtmlContent *n) { noeuds_.push_back(n); }
  // Drops closed nodes from the end only. A closed node lying under an open one stays until that
  // one closes, and null means that nothing is open.
  THtmlContent *Dernier() {
    while (!noeuds_.empty() && noeuds_.back()->State() == closed) noeuds_.pop_back();
    return noeuds_.empty() ? nullptr : noeuds_.back();
  }

 private:
  std::vector<THtmlContent *> noeuds_;
};

// Reads the attribute text of a tag into the node.
void DecoderAttributs(THtmlContent &ANoeud, QStringView ATexte) {
  const qsizetype n = ATexte.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && ATexte[i] == u' ') ++i;
    if (i >= n) break;
    const qsizetype debutNom = i;
    while (i < n && ATexte[i] != u' ' && ATexte[i] != u'/' && ATexte[i] != u'=' &&
           ATexte[i] != u'>')
      ++i;
    // Lowercased before the lookup, so "CHECKED" and "checked" find the same attribute. An unknown
    // name gives a negative index, but its value is still skipped below.
    const QString nom = ATexte.mid(debutNom, i - debutNom).toString().toLower();
    const int attribut = IndexTexteHtml(AttributsHtml, nom);
    if (i < n && ATexte[i] == u'=') {
      // Only a double-quoted value is read; anything else ends the attribute text.
      if (i + 1 >= n || ATexte[i + 1] != u'"') return;
      const qsizetype debutValeur = i + 2;
      const qsizetype fin = ATexte.indexOf(u'"', debutValeur);
      // Analyser cuts the attribute text at the first ">", even inside quotes. For title="a>b"
      // only title="a arrives here, with no closing quote, so this attribute and what follows it
      // are dropped.
      if (fin < 0) return;
      const QStringView valeur = ATexte.mid(debutValeur, fin - debutValeur);
      i = fin + 1;
      if (attribut == ahStyle) {
        // Only the first colon separates name from value, so later colons stay in the value:
        // "COLOR : Red" gives "color" and "Red". A piece without a colon, such as the empty one
        // after a last semicolon, is skipped.
        for (QStringView declaration : valeur.split(u';')) {
          const qsizetype deuxPoints = declaration.indexOf(u':');
          if (deuxPoints < 0) continue;
          const QString propriete = declaration.left(deuxPoints).trimmed().toString().toLower();
          qsizetype d = deuxPoints + 1;
          while (d < declaration.size() && declaration[d] == u' ') ++d;
          ANoeud.ApplyStyleDeclaration(propriete, declaration.mid(d).toString());
        }
      } else if (attribut >= 0) {
        ANoeud.ApplyAttribute(static_cast<TypeAttributHtml>(attribut), valeur.toString());
      }
      continue;
    }
    if (nom.isEmpty()) {
      // The name scan stopped without moving, so without this step the loop would never end.
      ++i;  // a lone "/" (or "=" without a name)
      continue;
    }
    // Only these flags mean something without a value; any other bare name is ignored.
    switch (attribut) {
      case ahChecked:
      case ahDisabled:
      case ahReadOnly:
      case ahHidden:
      case ahOverrideFtSize:
        ANoeud.ApplyAttribute(static_cast<TypeAttributHtml>(attribut), QString());
        break;
      default:
        break;
    }
  }
}
}  // namespace

// Rebuilds the tree from the source and returns whether it can be drawn. An empty source leaves
// the document opened and without nodes.
bool THtmlDocument::PrepareDocument() {
  EffacerNoeuds();
  FState = opened;
  if (FHTMLString.isEmpty()) return false;
  // Done before the parse, so that it cannot undo a colour applied while parsing.
  if (OnBackgroundReady) FColors[fcsBkg] = clNone;
  const uint64_t debut = Horloge().TickCount();
  try {
    Analyser(EnleverSectionsDeclaration(FHTMLString));
  } catch (const std::exception &) {
    // The parser is forgiving: what was built stays.
  }
  // Also runs when an exception stopped the parse, so that a partial tree is repaired like a whole
  // one.
  RepairTables();
  FState = closed;
  FPrepareTime = static_cast<int64_t>(Horloge().TickCount() - debut);
  return DocumentReady();
}

// Walks the source from one "<" to the next. debutTexte marks the start of text not yet handed
// over, which is flushed before a tag changes the open nodes, so that it lands in the container it
// was written in.
void THtmlDocument::Analyser(const QString &ASource) {
  const TEntitesHtml &entites = GetEntitesHtml();
  TPileOuverts blocsOuverts, conteneurs;
  // Indexed by a name's position in its table, which is also the type's number, so an end tag
  // finds the last open node of its type without walking the tree.
  std::array<TPileOuverts, TexteHtmlBlock.size()> blocsParType;
  std::array<TPileOuverts, TexteHtmlInLine.size()> inlinesParType;

  // Marks a node and its whole subtree closed; a closed node's subtree is closed already.
  const auto fermer = [](THtmlContent *ANoeud) {
    std::vector<THtmlContent *> pile{ANoeud};
    while (!pile.empty()) {
      THtmlContent *n = pile.back();
      pile.pop_back();
      if (n->FState == closed) continue;
      n->FState = closed;
      for (const auto &e : n->ChildNodes())
        if (e->FState == opened) pile.push_back(e.get());
    }
  };

  // The container of new content: the innermost open node, or its ancestor at the depth bound.
  const auto borner = [](THtmlContent *c) {
    while (c->Profondeur() >= ProfondeurMaxHtml) c = c->GetParent();
    // A container at the bound gives way to its parent, so tags nested deeper become siblings
    // instead of adding levels.
    return c;
  };
  const auto conteneur = [&]() -> THtmlContent * {
    // The document itself takes the content when no container is open.
    THtmlContent *c = conteneurs.Dernier();
    return borner(c ? c : this);
  };
  const auto ajouterTexte = [&](QString texte) {
    THtmlContent *c = conteneur();
    if (EstTypeInLine(c, hiInput) || EstTypeInLine(c, hiTextArea)) {
      texte.remove(u'\t');
      // Of a CR LF pair the CR stays and marks the line end.
      texte.remove(u'\n');
    } else if (EstTypeInLine(c, hiPre)) {
      texte.remove(u'\n');
    } else {
      // Nothing but blanks and control characters: no text.
      if (std::all_of(texte.cbegin(), texte.cend(), [](QChar x) { return x.unicode() <= u' '; }))
        return;
      // Most runs hold no tab, line end nor double space: nothing to remove.
      if (texte.contains(u'\t') || texte.contains(u'\n') || texte.contains(u'\r') ||
          texte.contains(QStringLiteral("  ")))
        texte = EnleverCaracteres(texte, QStringLiteral("\t\n\r"), false);
    }
    if (texte.isEmpty()) return;
    // Decoded after the blank test and the removal of spaces, so characters written as entities
    // escape both: a run holding only "&nbsp;" is kept as text.
    texte = DecoderEntitesHtml(texte, entites);
    if (EstTypeInLine(c, hiOption)) {
      // An option holds its text itself instead of in a child node. It is appended, as a tag
      // inside the option splits the text into several runs.
      static_cast<THtmlInLine *>(c)->FClearText += texte;
      return;
    }
    // The text node is not registered as a container, so what follows becomes its sibling.
    if (THtmlInLine *t = c->AddInlineChild(hiText)) t->FClearText = texte;
  };
  const auto inscrire = [&](THtmlContent *n) {
    if (n->EstBloc()) {
      blocsParType[static_cast<THtmlBlock *>(n)->FBlockType].Empiler(n);
      // Blocks have a stack of their own because a new block goes into the innermost open block,
      // whereas text and inline nodes go into the innermost container of either kind.
      if (n->FState == opened) blocsOuverts.Empiler(n);
    } else {
      inlinesParType[static_cast<THtmlInLine *>(n)->FInLineType].Empiler(n);
    }
    // A node that cannot have children never receives the content that follows it.
    if (n->CanHaveChildren()) conteneurs.Empiler(n);
  };

  const qsizetype n = ASource.size();
  qsizetype debutTexte = 0;
  qsizetype p = 0;
  while (p < n) {
    p = ASource.indexOf(u'<', p);
    if (p < 0) break;
    // In "1 < 2" the "<" starts no tag. debutTexte stays where it is, so the run goes on across
    // it.
    if (p + 1 >= n || (ASource[p + 1] != u'/' && !EstLettreAscii(ASource[p + 1]))) {
      ++p;  // ordinary text
      continue;
    }
    if (p > debutTexte) ajouterTexte(ASource.mid(debutTexte, p - debutTexte));
    if (ASource[p + 1] == u'/') {
      qsizetype finNom = p + 2;
      while (finNom < n && ASource[finNom] != u' ' && ASource[finNom] != u'>') ++finNom;
      const QString nom = ASource.mid(p + 2, finNom - p - 2).toLower();
      const int bloc = IndexTexteHtml(TexteHtmlBlock, nom);
      THtmlContent *aFermer = nullptr;
      if (bloc >= 0)
        aFermer = blocsParType[bloc].Dernier();
      else if (const int enLigne = IndexTexteHtml(TexteHtmlInLine, nom); enLigne >= 0)
        aFermer = inlinesParType[enLigne].Dernier();
      // Closing a node closes what is still open inside it: in "<div><b>x</div>y" the b closes
      // with the div, and y goes to the div's parent. An end tag with nothing open of its type is
      // ignored.
      if (aFermer) fermer(aFermer);
      const qsizetype fin = ASource.indexOf(u'>', finNom);
      // A tag without ">" swallows the rest of the source; both positions at n end the loop and
      // leave no text for the last flush.
      p = debutTexte = fin < 0 ? n : fin + 1;
      continue;
    }
    qsizetype finNom = p + 1;
    while (finNom < n && ASource[finNom] != u' ' && ASource[finNom] != u'/' &&
           ASource[finNom] != u'>')
      ++finNom;
    // A name that runs into the end of the source counts as empty.
    const QString nom = finNom < n ? ASource.mid(p + 1, finNom - p - 1).toLower() : QString();
    const qsizetype fin = ASource.indexOf(u'>', finNom);
    const QStringView attributs = QStringView(ASource).mid(finNom, (fin < 0 ? n : fin) - finNom);
    THtmlContent *nouveau = nullptr;
    if (const int bloc = IndexTexteHtml(TexteHtmlBlock, nom); bloc >= 0) {
      THtmlContent *c = blocsOuverts.Dernier();
      c = borner(c ? c : this);
      // The cast holds because blocks are only added to blocks: blocsOuverts contains nothing
      // else, and climbing from a block at the depth bound meets blocks or the document.
      nouveau = static_cast<THtmlBlock *>(c)->AddBlockChild(static_cast<TypeHtmlBlock>(bloc));
    } else if (const int enLigne = IndexTexteHtml(TexteHtmlInLine, nom); enLigne >= 0) {
      nouveau = conteneur()->AddInlineChild(static_cast<TypeHtmlInLine>(enLigne));
    }
    if (nouveau) {
      DecoderAttributs(*nouveau, attributs);
      nouveau->FAttributesDecoded = true;
      // Registered after its attributes are read, so inscrire judges the node in its final state.
      inscrire(nouveau);
    }
    // An unknown tag adds no node, but is skipped with its attributes; the text around it is kept.
    p = debutTexte = fin < 0 ? n : fin + 1;
  }
  if (debutTexte < n) ajouterTexte(ASource.mid(debutTexte));
}

// Only marks the move. The old parent's FChildNodes still owns the node until RepairTables
// transfers it. False means that the node is dropped instead.
bool THtmlDocument::EjectTableNode(THtmlContent *AHC) {
  NoterChangementStyle();
  THtmlContent *parent = AHC->FParent;
  THtmlContent *table = parent ? parent->FParent : nullptr;
  while (table && !EstTypeBloc(table, hbTable)) table = table->FParent;
  if (table && table->FParent) {
    FEjections.emplace_back(AHC, table);
    AHC->FParent = table->FParent;
    AHC->FParentBlock = nullptr;
    // The node becomes a sibling of the table, hence the same depth.
    AHC->FProfondeur = table->FProfondeur;
    return true;
  }
  std::vector<THtmlContent *> pile{AHC};
  while (!pile.empty()) {
    THtmlContent *n = pile.back();
    pile.pop_back();
    // Marks the whole subtree, so that RepairTables passes over descendants which are candidates
    // themselves and go away with this node.
    n->FAbandonne = true;
    for (const auto &e : n->FChildNodes) pile.push_back(e.get());
  }
  return false;
}

// Works in two phases: first decide and mark every move or drop while ownership stays as it was,
// then transfer the nodes from the old parents to the new ones.
void THtmlDocument::RepairTables() {
  FEjections.clear();
  std::vector<THtmlContent *> anciensParents;
  std::unordered_set<THtmlContent *> parentsVus;
  // A node moves only from a table or a row, which the parse left its parent; the nodes are
  // taken in the flat list's order, as dropping a subtree marks nodes further on.
  const std::vector<THtmlContent *> candidats = std::move(FEnfantsTableaux);
  FEnfantsTableaux.clear();
  for (THtmlContent *n : candidats) {
    if (n->FAbandonne) continue;
    THtmlContent *parent = n->FParent;
    // A table keeps only rows and captions as children, and a row only its cells.
    const bool deplace =
        (EstTypeBloc(parent, hbTable) && !THtmlDocument::TestBlockType(n, {hbTr, hbCaption})) ||
        (EstTypeBloc(parent, hbTr) && !THtmlDocument::TestBlockType(n, {hbTd, hbTh}));
    if (!deplace) continue;
    if (parentsVus.insert(parent).second) anciensParents.push_back(parent);
    EjectTableNode(n);
  }
  // Dropped nodes count here too, as their parent was noted before EjectTableNode ran.
  if (anciensParents.empty()) return;

  // The tree and the flat list are rebuilt once, so that the repair stays linear however many
  // nodes move. Moved nodes go before their table in the order they were moved.
  std::unordered_map<THtmlContent *, std::vector<THtmlContent *>> avant;
  std::vector<THtmlContent *> nouveauxParents;
  for (const auto &[noeud, table] : FEjections) {
    avant[table].push_back(noeud);
    nouveauxParents.push_back(table->FParent);
  }
  std::unordered_map<THtmlContent *, std::unique_ptr<THtmlContent>> extraits;
  // Keeps the dropped nodes alive until the function returns, after StructureModifiee has run, as
  // other lists may still point at them.
  std::vector<std::unique_ptr<THtmlContent>> abandonnes;
  for (THtmlContent *parent : anciensParents) {
    auto &enfants = parent->FChildNodes;
    std::vector<std::unique_ptr<THtmlContent>> restent;
    for (auto &e : enfants) {
      if (!e) continue;  // already taken by an earlier pass over this parent
      if (e->FAbandonne)
        abandonnes.push_back(std::move(e));
      else if (e->FParent != parent)
        extraits[e.get()] = std::move(e);
      else
        restent.push_back(std::move(e));
    }
    enfants = std::move(restent);
  }
  std::unordered_set<THtmlContent *> refaits;
  for (THtmlContent *parent : nouveauxParents) {
    // Several nodes may move to one parent, whose children must be rebuilt only once.
    if (!refaits.insert(parent).second) continue;
    std::vector<std::unique_ptr<THtmlContent>> anciens = std::move(parent->FChildNodes);
    parent->FChildNodes.clear();
    // Puts the nodes moved out of a table just before it: children [p, T] with a, then b, moved
    // out of T become [p, a, b, T]. It calls itself because a moved node may be a table with moved
    // nodes of its own.
    std::function<void(std::unique_ptr<THtmlContent>)> placer =
        [&](std::unique_ptr<THtmlContent> e) {
          if (const auto it = avant.find(e.get()); it != avant.end())
            for (THtmlContent *d : it->second)
              if (d->FParent == parent) placer(std::move(extraits[d]));
          parent->FChildNodes.push_back(std::move(e));
        };
    for (auto &e : anciens) placer(std::move(e));
  }
  StructureModifiee();
  FEjections.clear();
}
