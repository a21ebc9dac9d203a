/*
 * Shows the list of returns with the items of the current one, and starts the work on them: new,
 * edit, delete or cancel, print, and small corrections typed in panels under the grids. The filter
 * boxes become a FiltroDevolucoes that fills FatDev, FatDv2 holds the items, and DsDevDataChange
 * repaints the status line from the current row. Actions on an existing return follow one order:
 * right, open entry, row present, row read again, key taken, state decided. The entry is a
 * separate window, one at a time, which reports back through signals. Paper and NF-e share the
 * class and differ by m_variante and the table diferencasDevolucao.
 */
#include "returns/TfmManEno.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/Direitos.h"
#include "frame/JanelaPrincipal.h"
#include "frame/TfmPreview.h"
#include "platform/db/DataSource.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "returns/CaixasDevolucao.h"
#include "returns/DiferencasDevolucao.h"
#include "returns/ImpressaoDevolucao.h"
#include "returns/TfmManCdv.h"
#include "services/Globais.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManEn1.h"

TfmManEn1 *TfmManEno::entrada() const { return m_entrada.data(); }

TfmManEno::TfmManEno(VarianteNota variante, QWidget *parent) : TfmListaFiltrada(parent), m_variante(variante)
{
    setObjectName(QStringLiteral("fmManEno"));
    setWindowTitle(QString::fromUtf8(diferencasDevolucao(variante).tituloLista));
    // Closing destroys the window together with the queries and data sources it owns, so a plain
    // pointer to it must not be kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1120, 600); // within the workspace of a 1366 x 768 screen

    FatDev = new Query(this, QStringLiteral("FatDev"));
    // The paper list shows the paper companies' returns only (an NF-e company's are the NF-e list's).
    FatDev->setSql(ListaDevolucoes::sqlDoDia(variante == VarianteNota::Papel));
    FatDev->setParam(QStringLiteral("DteDev"), QDate::currentDate());
    DsDev = new DataSource(this, FatDev, QStringLiteral("DsDev"));
    FatDv2 = new Query(this, QStringLiteral("FatDv2"));
    ListaDevolucoes::preparaLista(*FatDev, *FatDv2);
    DsDv2 = new DataSource(this, FatDv2, QStringLiteral("DsDv2"));
    // Display formats change what the grid and displayText show, not the value held. They are set
    // after preparaLista, which ties the items query to the list.
    FatDv2->field(QStringLiteral("ULTQTD")).setDisplayFormat(QStringLiteral("###,###,##0"));
    FatDv2->field(QStringLiteral("QTDRMA")).setDisplayFormat(QStringLiteral("###,###,##0"));
    FatDv2->field(QStringLiteral("ICMDV2")).setDisplayFormat(QStringLiteral("##0.00"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(26);
    layout->addWidget(cab);
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(ListaDevolucoes::lista(variante), &g);
    // Ties the filter names of the list's declaration to the box members. It has to run before the
    // dates are filled in below and the signals are connected, since both use these members.
    ligaCaixas("NUMNFS", EdPsqNumNfs, "NFSCLI", EdPsqNfsCli, "NUMRES", EdPsqNumRes, "NRONFS", EdPsqNroNfs, "DTEDEV1",
               EdPsqDteEn1, "DTEDEV2", EdPsqDteEn2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqNomVen, BbPsqVen);
    // Both ends of the period start at today, the same day the first query is given, so the boxes
    // agree with that query.
    EdPsqDteEn1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdPsqDteEn2->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QGroupBox *gbOrdem = nullptr;
    grupoOpcoes(gb, QStringLiteral(" Exibido por "),
                {{QStringLiteral("Cliente"), &rbCliente},
                 {QStringLiteral("Vendedor"), &rbVendedor},
                 {QStringLiteral("Data de Entrada"), &rbData},
                 {QStringLiteral("Número do Pedido"), &rbPedido},
                 {QStringLiteral("Número da Nota Fiscal"), &rbNota}},
                4, "rgOrdem", &gbOrdem, false);
    g->addWidget(gbOrdem, 0, 5, 5, 1);
    EdPsqSitDev = new QComboBox(gb);
    EdPsqSitDev->setObjectName(QStringLiteral("EdPsqSitDev"));
    // The chosen text itself goes into the filter (see filtro), so these strings and those the
    // selection understands must stay the same.
    EdPsqSitDev->addItems(EstadosDevolucao::filtroSituacao());
    g->addWidget(new QLabel(ListaDevolucoes::lista(variante).filtro(QStringLiteral("SITDEV"))->rotulo, gb), 5, 4);
    g->addWidget(EdPsqSitDev, 5, 5);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), gb);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bSelecionar->setDefault(true);
    g->addWidget(bSelecionar, 6, 5);
    layout->addWidget(gb);

    auto *botoes = new QHBoxLayout;
    auto botao = [&](QPushButton *&b, const char *nome, const QString &texto, const QString &dica) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        // Without focus of their own, the buttons leave it in the grid or box where it was when
        // they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    };
    botao(bIncluir, "bIncluir", QStringLiteral("F4-Novo"), QStringLiteral("Realizar Nova Devolução"));
    botao(bEditar, "bEditar", QStringLiteral("F3-Editar"), QStringLiteral("Editar Devoluções Existentes"));
    botao(bImprimir, "bImprimir", QStringLiteral("F5 - Imprimir 2ª"), QStringLiteral("Imprimir a Devolução"));
    botao(bExcluir, "bExcluir", QStringLiteral("F6 - Excluir/Cancelar"),
          QStringLiteral("Excluir Devoluções com Confirmação não Realizada ou Cancelar as Confirmadas"));
    botoes->addStretch();
    layout->addLayout(botoes);

    grDev = new DbGrid(this);
    grDev->setObjectName(QStringLiteral("grDev"));
    grDev->setDataSource(DsDev);
    colunasDeclaradas(ListaDevolucoes::lista(variante), grDev, FatDev);
    grDev->setReadOnlyRows();
    layout->addWidget(grDev, 2);
    defineLista(FatDev, grDev, QStringLiteral("Devoluções selecionadas"));

    EdFlgSin = caixaDocumentoConferido();
    EdCodCf1 = campoTexto(this, "EdCodCf1");
    EdCodCf1->setMaxLength(10);
    EdFlgFsc = new QComboBox(this);
    EdFlgFsc->setObjectName(QStringLiteral("EdFlgFsc"));
    EdFlgFsc->addItems({QStringLiteral("Sim"), QStringLiteral("Nao")});
    EdDteDev = campoData(this, "EdDteDev");
    EdSerNot = campoTexto(this, "EdSerNot");
    EdSerNot->setMaxLength(3);
    EdNfsCli = campoNumero(this, "EdNfsCli");
    // The NF-e list labels the panel in its own words.
    const bool nfe = variante == VarianteNota::NFe;
    if (nfe)
        EdFlgSin->setText(QStringLiteral("Documento conferido ?"));
    pnDadosNota = painelCorrecao(
        "pnDadosNota",
        {{QString(), EdFlgSin},
         {nfe ? QStringLiteral("CFOP:") : QStringLiteral("C.F.O.P :"), EdCodCf1},
         {nfe ? QStringLiteral("Documento fiscal ?") : QStringLiteral("Documento Fiscal ? :"), EdFlgFsc},
         {nfe ? QStringLiteral("Emitida em:") : QStringLiteral("Emitida Em :"), EdDteDev},
         {nfe ? QStringLiteral("Série do documento fiscal:") : QStringLiteral("Série do Documento Fiscal :"), EdSerNot},
         {nfe ? QStringLiteral("No. Nota fiscal cliente:") : QStringLiteral("No. Nota Fiscal Cliente :"), EdNfsCli}});
    layout->addWidget(pnDadosNota);
    // The first function fills the boxes from the current row and shows the panel, the second
    // handles leaving it. Filling at each opening keeps values typed for another return from being
    // carried over.
    registraPainel(pnDadosNota, EdFlgSin, grDev, [this] {
        if (!podeAbrirPainel(*FatDev))
            return;
        EdFlgSin->setChecked(FatDev->value(QStringLiteral("FLGSIN")).toString().trimmed() == QLatin1String("Sim"));
        EdCodCf1->setText(FatDev->value(QStringLiteral("CODCF1")).toString().trimmed());
        // Only "Nao" shows as "Nao"; an empty or unknown value shows as "Sim" and would be saved
        // as "Sim" if the panel is confirmed.
        EdFlgFsc->setCurrentText(FatDev->value(QStringLiteral("FLGFSC")).toString().trimmed() == QLatin1String("Nao")
                                     ? QStringLiteral("Nao")
                                     : QStringLiteral("Sim"));
        EdDteDev->setText(FatDev->value(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        EdSerNot->setText(FatDev->value(QStringLiteral("SERNOT")).toString().trimmed());
        const QVariant nfs = FatDev->value(QStringLiteral("NFSCLI"));
        // Null and 0 both show as an empty box. Leaving the panel does the reverse: an empty box
        // reads back as 0.
        EdNfsCli->setText(nfs.isNull() || nfs.toInt() == 0 ? QString() : nfs.toString());
        mostraPainel(pnDadosNota);
    }, [this] { pnDadosNotaExit(); });

    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Itens devolvidos"), this));
    pnApeCli = rotuloStatus(status, "pnApeCli");
    pnLogUsu = rotuloStatus(status, "pnLogUsu");
    pnSitDev = rotuloStatus(status, "pnSitDev");
    pnMarca = new QLabel(this);
    pnMarca->setObjectName(QStringLiteral("pnMarca"));
    pnMarca->setFixedSize(14, 14);
    status->addWidget(pnMarca);
    layout->addLayout(status);

    grDv2 = new DbGrid(this);
    grDv2->setObjectName(QStringLiteral("grDv2"));
    grDv2->setDataSource(DsDv2);
    grDv2->setColumnsInCharacters({{"CODITE", "Item", 16},
                                   {"DESDV2", "", 40},
                                   {"ICMDV2", "   ICMS", 7},
                                   {"IPIDV2", "     IPI", 7},
                                   {"ULTQTD", "      Quantidade Devolvida", 14},
                                   {"QTDRMA", "                   RMA", 10}});
    grDv2->setReadOnlyRows();
    grDv2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grDv2, 1);
    // The rate as the grid shows it, with its decimals: no whole-number box (painelAliquotaIcms).
    EdIcmDv2 = campoTexto(this, "EdIcmDv2");
    pnImpostos = painelCorrecao("pnImpostos", {{QStringLiteral("Aliquota de ICMS :"), EdIcmDv2}});
    layout->addWidget(pnImpostos);
    registraPainel(pnImpostos, EdIcmDv2, grDv2, [this] {
        if (!podeAbrirPainel(*FatDv2))
            return;
        EdIcmDv2->setText(FatDv2->field(QStringLiteral("ICMDV2")).displayText());
        mostraPainel(pnImpostos);
    }, [this] { pnImpostosExit(); });

    // Return or loss of focus ends the editing of a number box. The box is captured by value so
    // that numeroSaiu knows which one was left.
    for (QLineEdit *e : {EdPsqNumRes, EdPsqNumNfs, EdPsqNfsCli, EdPsqNroNfs})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { numeroSaiu(e); });
    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManEno::bSelecionarClick);
    connectGuarded(bIncluir, &QPushButton::clicked, this, &TfmManEno::bIncluirClick);
    connectGuarded(bEditar, &QPushButton::clicked, this, &TfmManEno::bEditarClick);
    connectGuarded(bExcluir, &QPushButton::clicked, this, &TfmManEno::bExcluirClick);
    connectGuarded(bImprimir, &QPushButton::clicked, this, &TfmManEno::bImprimirClick);
    acompanhaLinha(DsDev, [this] { DsDevDataChange(); });
    FormCreate();
    // Gives the status labels their first text even when there is no row to announce.
    DsDevDataChange();
}

TfmManEno::~TfmManEno() = default;

// Positions count from 0: new, edit, delete. A position beyond the end of the string counts as no
// right, so before leDireitos has filled it each answer is false.
bool TfmManEno::direito(int letra) const { return m_direitos.size() > letra && m_direitos.at(letra) == QLatin1Char('S'); }

void TfmManEno::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the rights are not read again for those.
    if (!e->spontaneous())
        Application::guard([this] { leDireitos(); });
    EdPsqNumRes->setFocus();
}

void TfmManEno::leDireitos()
{
    // The rights of the list's own command (whichever command opened it); DireitosAcesso answers
    // "S" and leaves every letter in gDireitos for the users and groups it reserves.
    QString d = DireitosAcesso(diferencasDevolucao(m_variante).comando.texto(), contexto());
    // A short but non-empty answer is replaced by gDireitos, while an empty one stays empty.
    if (d.size() < 5 && !d.isEmpty())
        d = gDireitos;
    // Padding with "N" means a missing letter denies. An empty answer becomes "NNNNN" and switches
    // the three buttons off; "SS" in gDireitos becomes "SSNNN", which allows new and edit but not
    // delete. Printing depends on no letter.
    m_direitos = d.leftJustified(5, u'N');
    bIncluir->setEnabled(direito(0));
    bEditar->setEnabled(direito(1));
    bExcluir->setEnabled(direito(2));
}

FiltroDevolucoes TfmManEno::filtro() const
{
    FiltroDevolucoes f;
    f.valores = valoresDasCaixas();
    f.situacao = EdPsqSitDev->currentText();
    // Must follow the same rule as the first query in the constructor, otherwise a selection would
    // show companies that the opening list leaves out.
    f.soPapel = m_variante == VarianteNota::Papel;
    // The buttons are tried in turn and the invoice number is what remains, so it is also the
    // order used when none is checked.
    f.ordem = rbCliente->isChecked()    ? FiltroDevolucoes::PorCliente
              : rbVendedor->isChecked() ? FiltroDevolucoes::PorVendedor
              : rbData->isChecked()     ? FiltroDevolucoes::PorData
              : rbPedido->isChecked()   ? FiltroDevolucoes::PorPedido
                                        : FiltroDevolucoes::PorNota;
    return f;
}

void TfmManEno::bSelecionarClick()
{
    try {
        ListaDevolucoes::seleciona(*FatDev, filtro());
    } catch (const FiltroLista::ValorInvalido &v) {
        // The refused value carries what is needed to point at the box it came from, which is why
        // it is caught here and not left to the general guard.
        recusaNaCaixa(v);
    }
    DsDevDataChange();
    grDev->setFocus();
}

void TfmManEno::numeroSaiu(QLineEdit *ed)
{
    // Passing through an empty box must not wipe the filters, since editing also ends when the
    // focus merely moves on.
    if (ed->text().trimmed().isEmpty())
        return;
    // A number typed finds its return alone: the other boxes are emptied (the order and the
    // invoice numbers leave the client's note number).
    QList<QWidget *> limpar{EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqNomVen, EdPsqDteEn1,
                            EdPsqDteEn2};
    // With an order number in EdPsqNumRes, EdPsqNumNfs and EdPsqNroNfs are emptied and EdPsqNfsCli
    // stays. With a number in EdPsqNroNfs the other three are emptied, EdPsqNfsCli included. The
    // dates go in each case, so the number is not limited to the period shown.
    for (QLineEdit *o : {EdPsqNumRes, EdPsqNumNfs, EdPsqNroNfs, EdPsqNfsCli})
        if (o != ed && !(o == EdPsqNfsCli && (ed == EdPsqNumRes || ed == EdPsqNumNfs)))
            limpar << o;
    limpa(limpar);
}

// Without a row the result is the default key, the same one bIncluirClick passes to open a new
// return. Callers therefore check for a row before they use it.
ChaveNota TfmManEno::chaveAtual() const
{
    if (!FatDev->isActive() || FatDev->isEmpty())
        return {};
    return RegistroDevolucao::chaveDe([this](const QString &c) { return FatDev->value(c); });
}

void TfmManEno::DsDevDataChange()
{
    const bool linha = FatDev->isActive() && !FatDev->isEmpty();
    // With no row each column reads as empty text, which clears the labels and turns the mark
    // lime.
    auto v = [this, linha](const char *c) {
        return linha ? FatDev->value(QString::fromLatin1(c)).toString().trimmed() : QString();
    };
    if (m_variante == VarianteNota::NFe) {
        // The NF-e list names the client and the seller of the return.
        pnApeCli->setText(QStringLiteral(" Cliente: ") + v("NOMCLI"));
        pnLogUsu->setText(QStringLiteral(" Vendedor: ") + v("APEVEN"));
    } else {
        pnApeCli->setText(QStringLiteral(" ") + v("APECLI"));
        pnLogUsu->setText(QStringLiteral(" ") + v("LOGUSU"));
    }
    pnSitDev->setText(v("SITDEV"));
    const bool dif = v("FLGDIF") == QLatin1String("Sim");
    pnMarca->setStyleSheet(dif ? QStringLiteral("background: red") : QStringLiteral("background: lime"));
    // Keeps the state behind the colour readable without parsing the style sheet; it must change
    // together with it.
    pnMarca->setProperty("vermelho", dif);
}

// Answers true when an entry was already open and has been brought to the front. Each action that
// calls it then stops, so that a return is not changed or printed under an open entry.
bool TfmManEno::trazEntrada() { return trazAFrente(TfmManEn1::aberta()); }

void TfmManEno::abreEntrada(const ChaveNota &k)
{
    // The entry gets no parent, so it is not destroyed along with the list. It receives the
    // context and both connections before it is shown, so no signal sent while showing is missed.
    auto *ed = new TfmManEn1(k, m_variante);
    ed->defineContexto(contexto());
    m_entrada = ed;
    connectGuarded(ed, &TfmManEn1::cabecalhoInserido, this, [this](const ChaveNota &c) { MostraSo(c); });
    connectGuarded(ed, &TfmManEn1::fechado, this, [this] {
        // Cleared first, so that code run by the refresh below no longer finds the closing entry
        // through entrada().
        m_entrada = nullptr;
        // The items come again with it, as the entry left them.
        if (FatDev->isActive())
            FatDev->refresh();
        DsDevDataChange();
    });
    MostraFormulario(ed);
}

// Replaces the day or filter query by the one for a single key. A later refresh runs this same
// query, so the list stays on that return until bSelecionarClick puts a selection back. The query
// is closed before its text changes, and the parameters follow the text they belong to.
void TfmManEno::MostraSo(const ChaveNota &k)
{
    FatDev->close();
    FatDev->setSql(ListaDevolucoes::sqlDaChave());
    const QVariantMap p = RegistroDevolucao::parametros(k);
    FatDev->setParams(p);
    FatDev->open();
    DsDevDataChange();
}

// Where the variant does not ask for it, the list is left alone and the answer is true. Otherwise
// false means the return was not found by its key, and the caller gives up.
bool TfmManEno::restringeADevolucao(const ChaveNota &k)
{
    if (!diferencasDevolucao(m_variante).listaSoDaAcao)
        return true;
    // The list keeps the return acted on alone until the next selection.
    MostraSo(k);
    return FatDev->isActive() && !FatDev->isEmpty();
}

void TfmManEno::bIncluirClick()
{
    // The right is tested here as well as on the button, because F4 comes through FormKeyDown and
    // does not pass the disabled button. F3 and F6 do the same with their own letters.
    if (!direito(0))
        ErroNoCampo(QString::fromUtf8(diferencasDevolucao(m_variante).semDireito));
    if (trazEntrada())
        return;
    abreEntrada({});
}

void TfmManEno::bEditarClick()
{
    if (!direito(1))
        ErroNoCampo(QString::fromUtf8(diferencasDevolucao(m_variante).semDireito));
    if (trazEntrada())
        return;
    // A company of 0 means a new return to the entry, so a row without one must not get as far as
    // abreEntrada.
    if (!FatDev->isActive() || FatDev->isEmpty() || FatDev->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    // The row as it stands now, so the action sees its current state.
    if (!FatDev->refreshRecord()) {
        // The row could not be read again, so the list is reloaded and the action dropped rather
        // than carried out on old values.
        FatDev->refresh();
        return;
    }
    // Taken before restringeADevolucao, which may replace the query this key is read from. The
    // state is read afterwards, from the row that is left.
    const ChaveNota k = chaveAtual();
    if (!restringeADevolucao(k))
        return;
    const QString sit = FatDev->value(QStringLiteral("SITDEV")).toString().trimmed();
    const TransicaoDevolucao t = EstadosDevolucao::decide(AcaoDevolucao::EditarDaLista, EstadosDevolucao::deTexto(sit));
    // The state is written only when the edit is allowed and really moves it. A permitted edit
    // that keeps the state, like a refused one, goes straight on to the entry.
    if (t.permitida && t.para != t.de) {
        try {
            RegistroDevolucao::mudaSituacao(k, AcaoDevolucao::EditarDaLista, sit);
        } catch (...) {
            // After a failed change the row is read again so the grid shows what the database
            // holds, then the error goes on to the guard.
            FatDev->refreshRecord();
            DsDevDataChange();
            grDev->setFocus();
            throw;
        }
        FatDev->refreshRecord();
        DsDevDataChange();
    }
    // The entry decides whether the state lets it edit (and says so).
    abreEntrada(k);
}

// Takes one of two roads by the state of the freshly read row. A return in Devolvido goes to the
// cancellation dialog TfmManCdv; in the other states EstadosDevolucao decides whether it may be
// deleted, and the person is asked first.
void TfmManEno::bExcluirClick()
{
    if (!direito(2))
        ErroNoCampo(QString::fromUtf8(diferencasDevolucao(m_variante).semDireito));
    if (trazEntrada())
        return;
    if (!FatDev->isActive() || FatDev->isEmpty() || FatDev->value(QStringLiteral("NUMRES")).toInt() <= 0)
        return;
    if (!FatDev->refreshRecord()) {
        FatDev->refresh();
        return;
    }
    const ChaveNota k = chaveAtual();
    if (!restringeADevolucao(k))
        return;
    const QString sit = FatDev->value(QStringLiteral("SITDEV")).toString().trimmed();
    DsDevDataChange();
    if (EstadosDevolucao::deTexto(sit) == SituacaoDevolucao::Devolvido) {
        // An empty text means there is no objection; otherwise the text is the reason shown and
        // the dialog is not opened.
        if (const QString r = TfmManCdv::recusaNotaNFe(k); !r.isEmpty())
            ErroNoCampo(r);
        {
            // The inner block destroys the dialog, which works on this list's FatDev, before the
            // row is read again.
            TfmManCdv dlg(this, FatDev, m_variante);
            ModalRunner::exec(&dlg);
        }
        activateWindow();
        // The dialog may have changed the row or not, and its result is not looked at. The row is
        // read in either case, and the whole list if that fails.
        if (!FatDev->refreshRecord())
            FatDev->refresh();
        DsDevDataChange();
        grDev->setFocus();
        return;
    }
    const SituacaoDevolucao s = EstadosDevolucao::deTexto(sit);
    const TransicaoDevolucao t = EstadosDevolucao::decide(AcaoDevolucao::ExcluirDaLista, s);
    // A return already cancelled is refused in the variant's own words, the other states with the
    // text that comes with the decision.
    if (!t.permitida)
        ErroNoCampo(s == SituacaoDevolucao::Cancelado ? QString::fromUtf8(diferencasDevolucao(m_variante).jaCancelada)
                                                      : t.recusa);
    if (MostraMensagem(QString::fromUtf8(diferencasDevolucao(m_variante).perguntaExclusao), QStringLiteral("O")) == 0)
        return;
    try {
        // The state the decision was based on goes along with the key.
        RegistroDevolucao::exclui(k, sit);
    } catch (...) {
        FatDev->refreshRecord();
        DsDevDataChange();
        grDev->setFocus();
        throw;
    }
    // The whole list is read here, not the single row as after an edit, because the row acted on
    // has just been deleted.
    FatDev->refresh();
    DsDevDataChange();
    grDev->setFocus();
}

// Chooses among three documents: the items report for paper, and for NF-e the simplified version
// or the authorisation, by the answer to the question. No right is asked for.
void TfmManEno::bImprimirClick()
{
    if (trazEntrada())
        return;
    if (!FatDev->isActive() || FatDev->isEmpty() || FatDev->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    if (m_variante == VarianteNota::Papel) {
        // The paper list prints the items report of the current return ("Devoluções - Notas
        // Fiscais"); nothing when it has no item returned.
        if (!FatDv2->isActive() || FatDv2->isEmpty())
            return;
        const ReportDocument doc = ImpressaoDevolucao::itensDevolvidos(chaveAtual());
        TfmPreview::Visualiza(doc, this);
        return;
    }
    const bool simplificada =
        CaixasDevolucao::pergunta(this, QStringLiteral("Deseja imprimir a Versão Simplificada da Devolução?"),
                                  QStringLiteral("Qual o Tipo de Relatório?"));
    activateWindow();
    if (simplificada) {
        // The list narrowed to the return printed, as it stands now.
        const ChaveNota k = chaveAtual();
        // The key was copied first because MostraSo closes the query it came from. The list stays
        // on this return after the preview.
        MostraSo(k);
        if (FatDev->isEmpty())
            return;
        const ReportDocument doc = ImpressaoDevolucao::simplificada(k, contexto());
        TfmPreview::Visualiza(doc, this);
        return;
    }
    // The authorisation of the return of the current returned item.
    if (!FatDv2->isActive() || FatDv2->isEmpty())
        ErroNoCampo(QStringLiteral("Nenhum item devolvido selecionado. Selecione a devolução com itens devolvidos."));
    // The key comes from the item row, not from the header row, so the items query must carry the
    // key columns too.
    const ChaveNota k = RegistroDevolucao::chaveDe([this](const QString &c) { return FatDv2->value(c); });
    const ReportDocument doc = ImpressaoDevolucao::autorizacao(k, contexto());
    TfmPreview::Visualiza(doc, this, {}, true);
}

// SaiDoPainel receives the question and the function that writes. The boxes are read inside that
// function, so they are taken as they stand when it runs.
void TfmManEno::pnDadosNotaExit()
{
    SaiDoPainel(pnDadosNota, QStringLiteral("Confirma Alteração da CFOP ?"), [this] {
        ListaDevolucoes::DadosNota d;
        d.conferido = EdFlgSin->isChecked();
        d.cfop = EdCodCf1->text();
        d.documentoFiscal = EdFlgFsc->currentText();
        // Text that is no real date, such as 31/02 of a year or an empty box, gives an invalid
        // QDate and not an error at this point.
        d.emissao = QDate::fromString(EdDteDev->text(), QStringLiteral("dd/MM/yyyy"));
        d.serie = EdSerNot->text();
        // Empty text or text that is no number becomes 0, which the panel shows again as an empty
        // box.
        d.nfsCli = EdNfsCli->text().toInt();
        ListaDevolucoes::GravaDadosNota(*FatDev, d);
        DsDevDataChange();
    });
}

// The rate is passed on as typed text, not converted here. After the write the grid moves to the
// next item, so rates can be corrected one after another down the list.
void TfmManEno::pnImpostosExit()
{
    SaiDoPainel(pnImpostos, QStringLiteral("Confirma Alteração da Aliquota de ICMS ?"), [this] {
        ListaDevolucoes::GravaAliquota(*FatDev, *FatDv2, EdIcmDv2->text());
        if (!FatDv2->eof())
            FatDv2->next();
    });
}

void TfmManEno::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F4: bIncluirClick(); break;
    case Qt::Key_F3: bEditarClick(); break;
    case Qt::Key_F6: bExcluirClick(); break;
    case Qt::Key_F5: bImprimirClick(); break;
    case Qt::Key_Escape:
        // Escape first closes an open correction panel; only when there is none does it close the
        // list.
        if (!fechaPainelAberto())
            close();
        break;
    default: break;
    }
}

void TfmManEno::keyPressEvent(QKeyEvent *e)
{
    const int k = e->key();
    // These keys are handled here and not passed to the base class. The guard keeps errors raised
    // by the actions from escaping through Qt's event handling, which does not support exceptions.
    if (k == Qt::Key_F3 || k == Qt::Key_F4 || k == Qt::Key_F5 || k == Qt::Key_F6 || k == Qt::Key_Escape) {
        Application::guard([this, k] { FormKeyDown(k); });
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

void TfmManEno::closeEvent(QCloseEvent *e)
{
    // The test is on the entry open in the program, not on m_entrada, so an entry that was not
    // opened from this list also holds it open. The event is ignored before the message is raised,
    // and the base class is not called.
    if (TfmManEn1::aberta()) {
        e->ignore();
        Application::guard([] { ErroNoCampo(QStringLiteral("Existem Devoluções em Andamento. Por Favor Feche o Formulario.")); });
        return;
    }
    TfmListaFiltrada::closeEvent(e);
}
