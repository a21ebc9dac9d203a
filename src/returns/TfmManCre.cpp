/*
 * Shows the entries of one variant in a filtered grid and opens, prints or deletes the current
 * one. The variant given to the constructor picks the texts, table and declared list, so credits
 * and remarks run through the same methods. A search gathers the boxes into a FiltroAcertos, runs
 * it through AcertosDados::seleciona and keeps it in m_ultimo, which reabre uses to read the list
 * again after an edit or a deletion. Rows are handed around as a ChaveAcerto, where company 0
 * means no row. One editor at a time is tracked in m_editor, and the window refuses to close while
 * it is open.
 */
#include "returns/TfmManCre.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "returns/TfmManCr1.h"

// The widgets are built before the connections and the first search, because LinhaMudou writes to
// pnApeVen, EdObs and the update labels without testing them. Only pnNomCli and bImprimir depend
// on the variant: they stay null when its texts leave out the client or the print, so code that
// touches them has to test first.
TfmManCre::TfmManCre(VarianteAcerto variante, QWidget *parent) : TfmListaFiltrada(parent), m_variante(variante)
{
    const TextosAcerto &t = TextosDe(variante);
    const ListaDeclarada &d = AcertosDados::lista(variante);
    setObjectName(t.objetoLista);
    setWindowTitle(t.tituloLista);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(980, 620);

    Lista = new Query(this, t.tabela);
    Lista->setKeyFields(d.camposChave());
    DsLista = new DataSource(this, Lista, QStringLiteral("DsLista"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(30);
    layout->addWidget(cab);
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(d, &g);
    // The names are the keys of the filters declared in AcertosDados::lista, so a key renamed
    // there has to be renamed here too.
    ligaCaixas("NUMRES", EdPsqNumRes, "DTE1", EdPsqDteCr1, "DTE2", EdPsqDteCr2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    clienteDoUsuario(EdPsqCodCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Both ends of the range start on today, so the first search, which takes its values from the
    // boxes, covers a single day.
    EdPsqDteCr1->setText(hoje);
    EdPsqDteCr2->setText(hoje);
    QGroupBox *gbOrdem = nullptr;
    QGroupBox *gbSit = nullptr;
    grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                {{QStringLiteral("Cliente"), &rbCliente}, {QStringLiteral("Vendedor"), &rbVendedor},
                 {QStringLiteral("Data de Entrada"), &rbData}, {QStringLiteral("Número do Pedido"), &rbPedido}},
                3, "rgOrdem", &gbOrdem, false);
    grupoOpcoes(gb, QStringLiteral(" Situação "),
                {{QStringLiteral("Diferido"), &rbDiferido}, {QStringLiteral("Indeferido"), &rbIndeferido},
                 {QStringLiteral("Todos"), &rbTodos}},
                2, "rgStatus", &gbSit, false);
    g->addWidget(gbOrdem, 0, 5, 4, 1);
    g->addWidget(gbSit, 0, 6, 4, 1);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), gb);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    g->addWidget(bSelecionar, 4, 6);
    layout->addWidget(gb);

    auto *caixaGrade = new QGroupBox(t.tituloGrade, this);
    auto *lg = new QVBoxLayout(caixaGrade);
    grLista = new DbGrid(caixaGrade);
    grLista->setObjectName(t.objetoGrade);
    grLista->setDataSource(DsLista);
    colunasDeclaradas(d, grLista, Lista);
    grLista->setReadOnlyRows();
    lg->addWidget(grLista);
    layout->addWidget(caixaGrade, 2);
    defineLista(Lista, grLista, t.tituloLista);

    auto *status = new QHBoxLayout;
    if (t.comCliente)
        pnNomCli = rotuloStatus(status, "pnNomCli");
    pnApeVen = rotuloStatus(status, "pnApeVen");
    layout->addLayout(status);
    EdObs = new QPlainTextEdit(this);
    EdObs->setObjectName(QStringLiteral("EdObs"));
    EdObs->setReadOnly(true);
    EdObs->setFocusPolicy(Qt::NoFocus);
    EdObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EdObs->setMaximumHeight(70);
    layout->addWidget(EdObs);
    auto *atu = new QGroupBox(QStringLiteral("Última Atualização"), this);
    auto *la = new QHBoxLayout(atu);
    auto rotulo = [atu, la](const QString &texto, const char *nome) {
        la->addWidget(new QLabel(texto, atu));
        auto *l = new QLabel(atu);
        l->setObjectName(QString::fromLatin1(nome));
        la->addWidget(l, 1);
        return l;
    };
    pnDteAtu = rotulo(QStringLiteral("Data"), "pnDteAtu");
    pnUsuAtu = rotulo(QStringLiteral("Usuário"), "pnUsuAtu");
    pnHreAtu = rotulo(QStringLiteral("Horario :"), "pnHreAtu");
    layout->addWidget(atu);

    auto *botoes = new QHBoxLayout;
    auto botao = [this, botoes](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        // Without a focus policy a click on these buttons leaves the focus where it was, in the
        // grid or in a search box.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
        return b;
    };
    bEditar = botao(QStringLiteral("F3-Editar"), "bEditar");
    bIncluir = botao(QStringLiteral("F4-Novo"), "bIncluir");
    if (t.imprime)
        bImprimir = botao(QStringLiteral("F5 - Imprimir"), "bImprimir");
    bExcluir = botao(QStringLiteral("F6 - Excluir/Cancelar"), "bExcluir");
    botoes->addStretch();
    layout->addLayout(botoes);

    connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, &TfmManCre::EdPsqNumResExit);
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManCre::bSelecionarClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManCre::bEditarClick);
    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManCre::bIncluirClick);
    if (bImprimir)
        connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManCre::bImprimirClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManCre::bExcluirClick);
    acompanhaLinha(DsLista, [this] { LinhaMudou(); });
    FormCreate();

    // At first the entries of today, by date.
    m_ultimo = filtro();
    // The order is set on the stored search and not on the radio buttons. It therefore holds for
    // this search and for its repeats by reabre, until Selecionar takes the order from the
    // buttons.
    m_ultimo.ordem = FiltroAcertos::PorData;
    AcertosDados::seleciona(*Lista, m_variante, m_ultimo, contextoComModo());
    LinhaMudou();
}

TfmManCre::~TfmManCre() = default;

void TfmManCre::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    EdPsqNumRes->setFocus();
}

FiltroAcertos TfmManCre::filtro() const
{
    FiltroAcertos f;
    f.valores = valoresDasCaixas();
    f.ordem = rbCliente->isChecked()    ? FiltroAcertos::PorCliente
              : rbVendedor->isChecked() ? FiltroAcertos::PorVendedor
              : rbData->isChecked()     ? FiltroAcertos::PorData
                                        : FiltroAcertos::PorPedido;
    f.situacao = rbDiferido->isChecked()     ? FiltroAcertos::Diferido
                 : rbIndeferido->isChecked() ? FiltroAcertos::Indeferido
                                             : FiltroAcertos::Todos;
    return f;
}

void TfmManCre::bSelecionarClick()
{
    // Moving the focus makes the box being typed in finish its edit first. If that is the order
    // number, EdPsqNumResExit clears the other boxes before filtro reads them.
    bSelecionar->setFocus();
    const FiltroAcertos f = filtro();
    try {
        AcertosDados::seleciona(*Lista, m_variante, f, contextoComModo());
    } catch (const FiltroLista::ValorInvalido &v) {
        recusaNaCaixa(v);
    }
    // Kept apart from the boxes, which the user may go on changing: reabre must repeat the search
    // that filled the grid, not what has been typed since.
    m_ultimo = f;
    LinhaMudou();
    grLista->setFocus();
}

// Runs when the edit of the order number ends. With 1234 typed, the two dates preset to today are
// blanked, so an order of last month can be found as well. The order and status buttons keep their
// choice, and an empty number clears nothing.
void TfmManCre::EdPsqNumResExit()
{
    if (EdPsqNumRes->text().trimmed().isEmpty())
        return;
    // An order number searches that order, whoever and whenever.
    limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqDteCr1, EdPsqDteCr2});
}

// Gives the key of the row the grid stands on. With the query closed or empty the key stays as
// constructed, and callers take a company or order number not above 0 as nothing to act on. The
// sequence column depends on the variant, SEQCRE or SEQOBS.
ChaveAcerto TfmManCre::chaveAtual() const
{
    ChaveAcerto k;
    if (!Lista->isActive() || Lista->isEmpty())
        return k;
    k.codEmp = Lista->value(QStringLiteral("CODEMP")).toInt();
    k.dteRes = Lista->value(QStringLiteral("DTERES")).toDate();
    k.numRes = Lista->value(QStringLiteral("NUMRES")).toInt();
    k.seq = Lista->value(TextosDe(m_variante).seq).toInt();
    return k;
}

// Copies the current row to the labels and the remark box below the grid. It runs on a row change
// and is also called after each search, so that an empty result blanks what the previous row left
// there: v gives an empty text when there is no row.
void TfmManCre::LinhaMudou()
{
    const bool linha = Lista->isActive() && !Lista->isEmpty();
    auto v = [this, linha](const QString &c) { return linha ? Lista->value(c).toString().trimmed() : QString(); };
    if (pnNomCli)
        pnNomCli->setText(QStringLiteral(" ") + v(QStringLiteral("NOMCLI")));
    pnApeVen->setText(QStringLiteral(" ") + v(QStringLiteral("APEVEN")));
    EdObs->setPlainText(v(TextosDe(m_variante).obs));
    const QDate atu = linha ? Lista->value(QStringLiteral("DTEATU")).toDate() : QDate();
    pnDteAtu->setText(atu.isValid() ? atu.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    pnHreAtu->setText(v(QStringLiteral("HREATU")));
    const QString usu = v(QStringLiteral("USUATU"));
    // An empty user or a user 0 shows as blank. Otherwise code and login are joined: user 7 with
    // login ANA reads "7 - ANA".
    pnUsuAtu->setText(usu.isEmpty() || usu == QLatin1String("0") ? QString() : usu + QStringLiteral(" - ") + v(QStringLiteral("LOGATU")));
}

bool TfmManCre::trazEditor() { return trazAFrente(editor()); }

// Callers go through trazEditor first, since m_editor holds one editor only. The editor has no
// parent and so is a window of its own. It gets the context before it is shown, and the connection
// is in place by then too, so its closing cannot be missed.
void TfmManCre::abreEditor(const ChaveAcerto &chave)
{
    auto *ed = m_variante == VarianteAcerto::Credito ? new TfmManCr1(chave, nullptr) : new TfmManOb1(chave, nullptr);
    ed->defineContexto(contexto());
    m_editor = ed;
    connectGuarded(ed, &TfmManCr1::fechado, this, [this](const ChaveAcerto &k) { editorFechado(k); });
    MostraFormulario(ed);
}

void TfmManCre::editorFechado(const ChaveAcerto &gravada)
{
    // The signal arrives while the editor object still exists, so the QPointer has not cleared
    // itself yet. Left set, it would make the list believe that an editor is still open.
    m_editor = nullptr;
    // When nothing was written, the key of the current row is taken before reabre reads the list
    // again, so the user stays on the same row.
    reabre(gravada.codEmp > 0 ? gravada : chaveAtual());
}

void TfmManCre::reabre(const ChaveAcerto &chave)
{
    AcertosDados::seleciona(*Lista, m_variante, m_ultimo, contextoComModo());
    // A key without a company asks for no particular row, as after a deletion. A key that the last
    // search does not cover, such as a new entry outside its dates, is simply not found.
    if (chave.codEmp > 0)
        Lista->locate(QStringLiteral("CODEMP;DTERES;NUMRES;") + TextosDe(m_variante).seq,
                      QVariantList{chave.codEmp, chave.dteRes, chave.numRes, chave.seq});
    LinhaMudou();
}

void TfmManCre::bIncluirClick()
{
    if (trazEditor())
        return;
    abreEditor(ChaveAcerto());
}

void TfmManCre::bEditarClick()
{
    if (trazEditor())
        return;
    const ChaveAcerto k = chaveAtual();
    if (k.numRes <= 0)
        return;
    abreEditor(k);
}

void TfmManCre::bExcluirClick()
{
    if (trazEditor())
        return;
    const ChaveAcerto k = chaveAtual();
    if (k.codEmp <= 0)
        return;
    const TextosAcerto &t = TextosDe(m_variante);
    // The status as listed serves both the refusal here and the deletion below, so the two judge
    // the same value.
    const QString sit = Lista->value(t.sit).toString().trimmed();
    // Refused before the question: no right to delete, or a decision kept.
    if (const QString recusa = AcertosDados::recusaExclusao(m_variante, sit, contexto().direitos); !recusa.isEmpty())
        ErroNoCampo(recusa);
    if (MostraMensagem(t.perguntaExclui, QStringLiteral("S")) != 1)
        return;
    try {
        AcertosDados::exclui(m_variante, k, sit, contexto().direitos);
    } catch (...) {
        // The focus returns to the grid before the error goes on to the guarded caller. The list
        // is not read again in this case.
        grLista->setFocus();
        throw;
    }
    reabre(ChaveAcerto());
    grLista->setFocus();
}

void TfmManCre::bImprimirClick()
{
    // The F5 key arrives here in the remark variant too, where there is no button, so the variant
    // is tested again.
    if (trazEditor() || !TextosDe(m_variante).imprime)
        return;
    const ChaveAcerto k = chaveAtual();
    if (k.codEmp <= 0)
        return;
    // The credit is read again by its key instead of being taken from the grid. The report only
    // points to this query, so build has to run while it is still in scope.
    Query dados;
    if (!AcertosDados::abreRelatorio(dados, k))
        return;
    const ReportDocument documento = AcertosDados::relatorioCredito(&dados).build();
    TfmPreview::Visualiza(documento, this);
}

// The function keys call the same methods as the buttons but do not pass through connectGuarded.
// They need Application::guard of their own, because those methods can throw and an exception must
// not leave a Qt event handler. Escape goes through close, so closeEvent can still refuse.
void TfmManCre::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F3:
        Application::guard([this] { bEditarClick(); });
        return;
    case Qt::Key_F4:
        Application::guard([this] { bIncluirClick(); });
        return;
    case Qt::Key_F5:
        Application::guard([this] { bImprimirClick(); });
        return;
    case Qt::Key_F6:
        Application::guard([this] { bExcluirClick(); });
        return;
    default:
        break;
    }
    TfmPadrao::keyPressEvent(e);
}

// The list has to outlive its editor: WA_DeleteOnClose would destroy it on an accepted close, and
// nobody would be left to receive fechado and show what was written.
void TfmManCre::closeEvent(QCloseEvent *e)
{
    if (editor()) {
        e->ignore();
        const QString texto = TextosDe(m_variante).emAndamento;
        Application::guard([&texto] { ErroNoCampo(texto); });
        return;
    }
    e->accept();
}
