/*
 * Turns the flat menu table into a list of enabled states and passes each one to a callback while
 * a progress bar advances. AcessosDoMenu groups the entries by parent and walks them depth first
 * through decide, tagging each result with its top-level index. Executa uses that tag to move the
 * bar, after reading the rights of the session's group.
 */
#include "frame/TfmManDef.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "frame/Direitos.h"
#include "services/Globais.h"

namespace {

constexpr int kNiveis = 6;

// Holds pointers into the caller's table, which must stay unchanged while the tree is in use.
struct Arvore
{
    std::vector<const ItemMenu *> topo;
    QHash<QString, std::vector<const ItemMenu *>> filhos;
};

void decide(const Arvore &arvore, const ItemMenu &item, int nivel, int topo,
            const QHash<QString, QString> &acessos, std::vector<AcessoDoItem> &saida)
{
    const QString nome = QString::fromUtf8(item.nome);
    const auto f = arvore.filhos.constFind(nome);
    const bool temFilhos = f != arvore.filhos.cend() && !f->empty();
    const bool permitido = ItemMenuPermitido(nome, acessos);
    if (!temFilhos) {
        saida.push_back({nome, permitido, topo});
        return;
    }
    // A submenu on level 6 is left out altogether, whereas an entry without children on that level
    // was already recorded above.
    if (nivel >= kNiveis)
        return;
    saida.push_back({nome, permitido, topo});
    if (!permitido)
        return;
    for (const ItemMenu *filho : *f)
        decide(arvore, *filho, nivel + 1, topo, acessos, saida);
}

} // namespace

std::vector<AcessoDoItem> AcessosDoMenu(const std::vector<ItemMenu> &tabela,
                                        const QHash<QString, QString> &acessosDoGrupo)
{
    Arvore arvore;
    for (const ItemMenu &item : tabela) {
        // A null or empty parent marks a top-level entry. An entry naming a parent that the walk
        // does not reach is absent from the result.
        if (!item.pai || !*item.pai)
            arvore.topo.push_back(&item);
        else
            arvore.filhos[QString::fromUtf8(item.pai)].push_back(&item);
    }
    std::vector<AcessoDoItem> saida;
    for (int i = 0; i < int(arvore.topo.size()); ++i)
        decide(arvore, *arvore.topo[i], 1, i, acessosDoGrupo, saida);
    return saida;
}

TfmManDef::TfmManDef(QWidget *principal)
    : QWidget(principal, Qt::Dialog | Qt::FramelessWindowHint)
    , m_principal(principal)
{
    setObjectName(QStringLiteral("fmManDef"));
    setWindowTitle(QStringLiteral("Aguarde. Definindo Acessos ..."));
    auto *layout = new QVBoxLayout(this);
    lbAguarde = new QLabel(QStringLiteral("Aguarde. Definindo Acessos para o Usuário ..."), this);
    lbAguarde->setObjectName(QStringLiteral("lbAguarde"));
    pbAcessos = new QProgressBar(this);
    pbAcessos->setObjectName(QStringLiteral("pbAcessos"));
    pbAcessos->setTextVisible(true);
    layout->addWidget(lbAguarde);
    layout->addWidget(pbAcessos);
    resize(360, 80);
}

void TfmManDef::Executa(const HabilitaItem &habilita)
{
    // Read before the window is shown, so a failure here leaves nothing on screen.
    const QHash<QString, QString> acessos = AcessosDoGrupo(ContextoAtual().codGUs, ContextoAtual().modulo);
    const std::vector<ItemMenu> &tabela = TabelaComandos();

    int topos = 0;
    for (const ItemMenu &item : tabela)
        if (!item.pai || !*item.pai)
            ++topos;
    // The maximum is the last top-level index: 8 top-level entries give 0 to 7. For an empty table
    // qMax stops it from becoming -1.
    pbAcessos->setRange(0, qMax(0, topos - 1));
    pbAcessos->setValue(0);

    if (m_principal) {
        const QRect r = m_principal->frameGeometry();
        move(r.center() - rect().center());
    }
    show();
    // Paints immediately, since the loop below does not itself return to the event loop.
    repaint();

    int topoAtual = 0;
    for (const AcessoDoItem &a : AcessosDoMenu(tabela, acessos)) {
        while (topoAtual < a.topo) {
            ++topoAtual;
            pbAcessos->setValue(topoAtual);
        }
        // Calling an empty std::function would throw.
        if (habilita)
            habilita(a.nome, a.habilitado);
    }
    pbAcessos->setValue(pbAcessos->maximum());
}

void DefineAcessosDoMenu(QWidget *principal, const HabilitaItem &habilita)
{
    // Being a local object, the window is destroyed on return and also when Executa throws.
    TfmManDef fmManDef(principal);
    fmManDef.Executa(habilita);
}
