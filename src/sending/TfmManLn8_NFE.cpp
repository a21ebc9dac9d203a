/*
 * Shows the issued notes of one kind for follow-up: a box of filters, the grid of notes with its
 * status and action bars, and the items of the current note below. The filters come either from
 * the kind's family declaration or, when m_familia is null, from the commercial declaration
 * written here, and one builder lays out both. A search travels from the boxes into a FiltroLista,
 * from there into the FatPed query, and then to the items and the status. The opening, the
 * Selecionar button and the reopening of a single note keep that order: notes first, items next,
 * status last.
 */
#include "sending/TfmManLn8_NFE.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "invoice/TiposComerciais.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/GradesEnvio.h"
#include "lookup/Lookups.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/QueryModel.h"

TfmManLn8_NFE::TfmManLn8_NFE(QWidget *parent) : TfmManLn8_NFE(tipoComercial(VarianteNota::NFe), parent) {}

// The order of the steps matters. m_familia is set in the initializer list because the object name
// and the choice of filters already read it. The grids are assembled before the layout takes them,
// and the filter boxes before the signals are connected, since the connections use the pointers
// that the filter builder fills. The first reading of the list comes last.
TfmManLn8_NFE::TfmManLn8_NFE(const TipoNota &tipo, QWidget *parent)
    : TfmAcompanhaNFe(tipo, parent), m_familia(AcompanhamentoNFe::filtrosFamilia(tipo))
{
    setObjectName(m_familia ? m_familia->formulario : QStringLiteral("fmManLn8_NFE"));
    setWindowTitle(tipo.tituloAcompanhamento);
    // Closing the form also destroys it, so it has to be created with new, and a pointer to it
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    montaGrades(this, tipo, GradesEnvio::declara(tipo, tipo.tabela, tipo.gradeAcompanhamento),
                tipo.gradeItensAcompanhamento);
    FatPed->setUpdateTable(tipo.tabela);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    raiz->setSpacing(3);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(8);
    raiz->addWidget(cab);
    // Has to come before the connections below, because bSelecionar and BbPsqPfa are created in
    // this call.
    raiz->addWidget(m_familia ? montaFiltrosFamilia(*m_familia) : montaFiltrosComercial());

    // The two grids share the spare height 3 to 2: of 500 free pixels, about 300 go to the notes
    // and 200 to the items.
    raiz->addWidget(grFatPed, 3);
    defineLista(FatPed, grFatPed, windowTitle());
    raiz->addWidget(barraEstado());
    raiz->addWidget(barraAcoes());

    raiz->addWidget(grFatPe2, 2);
    resize(1120, 640);

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmManLn8_NFE::bSelecionarClick);
    // The billing standard's box exists only when the declaration has a CODPFA filter. Its lookup
    // button is created under the same condition, so one test covers both.
    if (EdPsqCodPfa) {
        connectGuarded(EdPsqCodPfa, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqCodPfaExit);
        connectGuarded(BbPsqPfa, &QPushButton::clicked, this, &TfmManLn8_NFE::BbPsqPfaClick);
    }
    if (m_familia) {
        // A box left filled empties the others it names.
        for (auto it = m_familia->limpa.cbegin(); it != m_familia->limpa.cend(); ++it) {
            auto *e = caixa<QLineEdit>(it.key());
            if (!e)
                continue;
            // The boxes to empty are looked up once, here, and kept by the connection, so they
            // must all exist by now.
            const QList<QWidget *> outras = caixasDosFiltros(it.value());
            connectGuarded(e, &QLineEdit::editingFinished, this, [e, outras] {
                if (!e->text().trimmed().isEmpty())
                    limpa(outras);
            });
        }
    } else {
        // Not tested for null: the commercial declaration has both NUMRES and NRONFS.
        connectGuarded(EdPsqNumRes, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqNumResExit);
        connectGuarded(EdPsqNroNfs, &QLineEdit::editingFinished, this, &TfmManLn8_NFE::EdPsqNroNfsExit);
    }
    acompanhaLinha(DsFatPed, [this] { mostraEstado(); });

    FormCreate();
    FiltroLista f = AcompanhamentoNFe::filtros(tipo);
    if (m_familia) {
        // The family's opening: its boxes as they start, and its own narrowing to today.
        defineDasCaixas(f);
        // ABERTURA is defined only for this first reading. bSelecionarClick starts from new
        // filters without it, so the first search lifts the narrowing to today.
        if (!m_familia->colunaAbertura.isEmpty())
            f.define(QStringLiteral("ABERTURA"), QDate::currentDate());
    } else {
        // Today's sent invoices.
        f.define(QStringLiteral("DTEFAT1"), QDate::currentDate());
        // Lower and upper bound are the same day. The two date boxes also start with today, so
        // pressing Selecionar without touching anything asks for the same period.
        f.define(QStringLiteral("DTEFAT2"), QDate::currentDate());
    }
    AcompanhamentoNFe::abreLista(tipo, *FatPed, f, contexto());
    abreItens();
    mostraEstado();
}

// Describes the commercial filters in the form a family uses, so that montaFiltrosFamilia can lay
// them out without a case of its own.
AcompanhamentoNFe::FiltrosFamilia TfmManLn8_NFE::filtrosComercial(const TipoNota &tipo)
{
    using namespace TabelaLista;
    AcompanhamentoNFe::FiltrosFamilia c;
    ListaDeclarada &d = c.lista;
    // Prefixes the column with the kind's table: for a table X, CodEmp becomes X.CodEmp, which
    // stays unambiguous if the select joins other tables.
    const auto coluna = [&tipo](const QString &c) { return tipo.tabela + u'.' + c; };
    FiltroDeclarado empresa = FiltroCodigoEmpresa(coluna(QStringLiteral("CodEmp")), QStringLiteral("EdPsqApeEmp"),
                                                  QStringLiteral("NomEmp"));
    empresa.rotulo = QStringLiteral("Empresa:");
    FiltroDeclarado cliente = FiltroCodigoCliente(coluna(QStringLiteral("CodCli")));
    cliente.rotulo = QStringLiteral("Cliente:");
    FiltroDeclarado vendedor = FiltroCodigoVendedor(coluna(QStringLiteral("CodVen")));
    vendedor.rotulo = QStringLiteral("Vendedor:");
    vendedor.objetoNome = QStringLiteral("EdPsqApeVen");
    // The first text of each entry is the name by which boxes are bound in montaFiltrosFamilia and
    // listed in hoje, so a rename has to be made there too. A period is two filters on one column
    // with inclusive ends: 1 May in DTEFAT1 and 31 May in DTEFAT2 keep both of those days.
    d.filtros = {
        {"NUMRES", "Número do pedido:", C::Numero, coluna("NumRes"), F::Igual, F::Inteiro, "EdPsqNumRes"},
        {"UFEFAT", "Estado de:", C::Estado, coluna("UfeFat"), F::Igual, F::Texto, "EdPsqUfeFat", P::AoLado},
        {"NRONFS", "No. da nota fiscal:", C::Numero, coluna(tipo.colunaNumero), F::Igual, F::Inteiro, "EdPsqNroNfs",
         P::AoLado},
        empresa,
        cliente,
        vendedor,
        {"CODPFA", "Padrão de faturamento:", C::Texto, coluna("CodPfa"), F::Igual, F::Texto, "EdPsqCodPfa"},
        {"DTERES1", "Emitidos no periodo de:", C::Data, coluna("DteRes"), F::MaiorIgual, F::Data, "EdPsqDteres1"},
        {"DTERES2", "Emitidos no periodo de:", C::Data, coluna("DteRes"), F::MenorIgual, F::Data, "EdPsqDteres2", P::Ate},
        {"DTEFAT1", "Faturados no periodo de:", C::Data, coluna(tipo.colunaEmissao), F::MaiorIgual, F::Data,
         "EdPsqDteFat1"},
        {"DTEFAT2", "Faturados no periodo de:", C::Data, coluna(tipo.colunaEmissao), F::MenorIgual, F::Data,
         "EdPsqDteFat2", P::Ate},
    };
    d.colunasNome = 3;
    c.foco = QStringLiteral("NRONFS");
    // These boxes start with today's date, in step with the period the constructor gives to the
    // first reading.
    c.hoje = QStringList{QStringLiteral("DTEFAT1"), QStringLiteral("DTEFAT2")};
    return c;
}

// The declaration is used only to build the box and is not kept. m_familia stays null, which is
// how the other methods recognise the commercial case.
QGroupBox *TfmManLn8_NFE::montaFiltrosComercial() { return montaFiltrosFamilia(filtrosComercial(tipo())); }

// Lays out the declared filters, binds the resulting boxes to the members by filter name, then
// adds what needs special handling: the billing standard's cell, the pick lists and the Selecionar
// button. A member whose filter is not declared gets no box, which is why other methods test some
// of them for null.
QGroupBox *TfmManLn8_NFE::montaFiltrosFamilia(const AcompanhamentoNFe::FiltrosFamilia &familia)
{
    // A company code without its company is refused in the follow-up's own words.
    ListaDeclarada lista = familia.lista;
    // The refusal text is set on a local copy, which leaves the family's declaration unchanged.
    for (FiltroDeclarado &d : lista.filtros)
        if (d.caixa == CaixaFiltro::Codigo && d.entidade == EntidadeFiltro::Empresa)
            d.recusaEmpresa = QStringLiteral("Empresa informada não localizada.");
    QGridLayout *g = nullptr;
    QGroupBox *filtro = montaFiltros(lista, &g);
    g->setVerticalSpacing(3);
    // Names and members alternate, so each name must stay directly before the box it fills.
    ligaCaixas("NRONFS", EdPsqNroNfs, "NUMRES", EdPsqNumRes, "NUMGER", EdPsqNumGer, "NUMNFS", EdPsqNumNfs, "NFSCLI",
               EdPsqNfsCli, "CODPFA", EdPsqCodPfa, "UFEFAT", EdPsqUfeFat, "DTERES1", EdPsqDteres1, "DTERES2",
               EdPsqDteres2, "DTEFAT1", EdPsqDteFat1, "DTEFAT2", EdPsqDteFat2, "DTEDEV1", EdPsqDteDev1, "DTEDEV2",
               EdPsqDteDev2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdPsqCodCli, EdPsqNomCli, BbPsqCli);
    codigoDoFiltro(QStringLiteral("CODVEN"), EdPsqCodVen, EdPsqApeVen, BbPsqVen);
    if (EdPsqCodPfa) {
        // The billing standard with its name and lookup, where its box was laid.
        int linha = 0, coluna = 0, linhas = 0, colunas = 0;
        // The position has to be read before the box leaves the grid, as afterwards it has none. A
        // box found at row 3, column 1 is replaced there by the cell holding box and button, and
        // the name takes columns 2 and 3 of the same row.
        g->getItemPosition(g->indexOf(EdPsqCodPfa), &linha, &coluna, &linhas, &colunas);
        g->removeWidget(EdPsqCodPfa);
        EdPsqCodPfa->setMaxLength(10);
        // Lets eventFilter see F1 typed in this box.
        EdPsqCodPfa->installEventFilter(this);
        EdPsqNomPfa = campoTexto(filtro, "EdPsqNomPfa", true);
        BbPsqPfa = new QPushButton(QStringLiteral("..."), filtro);
        BbPsqPfa->setObjectName(QStringLiteral("BbPsqPfa"));
        BbPsqPfa->setToolTip(QStringLiteral("Pesquisar Padrões de Faturamentos Existentes"));
        // A click on the button leaves the focus where it is, so it does not by itself end the
        // editing of the code.
        BbPsqPfa->setFocusPolicy(Qt::NoFocus);
        auto *celula = new QWidget(filtro);
        auto *h = new QHBoxLayout(celula);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(EdPsqCodPfa);
        h->addWidget(BbPsqPfa);
        g->addWidget(celula, linha, coluna);
        g->addWidget(EdPsqNomPfa, linha, coluna + 1, 1, 2);
    }
    // The row count is also the index of the first free row: with rows 0 to 5 in use it is 6. The
    // Selecionar button goes on this row too, in column 3.
    int r = g->rowCount();
    for (const FiltroDeclarado &d : familia.lista.filtros) {
        if (d.caixa != CaixaFiltro::Opcao || !familia.escolhas.contains(d.nome))
            continue;
        // An option filter is a pick list of its choices, on a row of its own.
        auto *c = new QComboBox(filtro);
        c->setObjectName(d.objeto);
        c->addItems(familia.escolhas.value(d.nome));
        g->addWidget(new QLabel(d.rotulo, filtro), r, 0);
        g->addWidget(c, r, 1);
        // Only the operation type is kept in a member, because the search and the billing
        // standard's lookup read its text.
        if (d.nome == QLatin1String("TIPPFA"))
            EdPsqTipPfa = c;
    }
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), filtro);
    bSelecionar->setObjectName(familia.botaoSelecionar);
    bSelecionar->setDefault(true);
    g->addWidget(bSelecionar, r, 3);
    for (const QString &nome : familia.hoje)
        if (auto *d = caixa<DateEdit>(nome))
            d->setDate(QDate::currentDate());
    // Connected after the list is filled, so adding the first choice does not start a lookup.
    if (EdPsqTipPfa)
        // The type chosen narrows the billing standard's name too.
        connectGuarded(EdPsqTipPfa, &QComboBox::currentIndexChanged, this, [this] { EdPsqCodPfaExit(); });
    return filtro;
}

// Turns filter names into the widgets to empty. One name can give several: a code filter brings
// its name box along, and CODPFA brings EdPsqNomPfa. A name without a box here adds nothing, so a
// family may list it harmlessly.
QList<QWidget *> TfmManLn8_NFE::caixasDosFiltros(const QStringList &nomes) const
{
    QList<QWidget *> r;
    for (const QString &n : nomes) {
        if (n == QLatin1String("TIPPFA")) {
            if (EdPsqTipPfa)
                r << EdPsqTipPfa;
            continue;
        }
        if (QWidget *w = caixa(n))
            r << w;
        const CampoCodigo c = codigoDoFiltro(n);
        if (c.nome)
            r << c.nome;
        if (n == QLatin1String("CODPFA") && EdPsqNomPfa)
            r << EdPsqNomPfa;
    }
    return r;
}

// Empty both when the kind has no pick list and when the blank choice is selected. EdPsqCodPfaExit
// takes either as no restriction by type.
QString TfmManLn8_NFE::tipoOperacao() const { return EdPsqTipPfa ? EdPsqTipPfa->currentText().trimmed() : QString(); }

TfmManLn8_NFE::~TfmManLn8_NFE() = default;

// A form can be shown more than once. The focus is placed only the first time, so a later showing
// leaves the person's place alone.
void TfmManLn8_NFE::showEvent(QShowEvent *e)
{
    TfmAcompanhaNFe::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    QWidget *primeiro = m_familia ? caixa(m_familia->foco) : EdPsqNroNfs;
    if (primeiro)
        primeiro->setFocus();
}

void TfmManLn8_NFE::bSelecionarClick()
{
    // Started from the keyboard, the button may leave the focus in a box still being typed in.
    // Taking the focus away ends that editing first, so its handler runs before the boxes are
    // read: a note number just typed empties today's dates, and the note is then found whatever
    // its date.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    // Built anew for each search, so no condition of an earlier one remains.
    FiltroLista f = AcompanhamentoNFe::filtros(tipo());
    if (m_familia) {
        defineDasCaixas(f);
        if (EdPsqTipPfa)
            f.define(QStringLiteral("TIPPFA"), tipoOperacao());
    } else {
        // A date that does not exist is refused, not left out of the search.
        defineDasCaixas(f);
    }
    {
        // Notes and items are read inside one transaction scope. If a reading throws, the commit
        // is not reached and the status below is not refreshed.
        TransactionScope leitura;
        FatPe2->close();
        AcompanhamentoNFe::abreLista(tipo(), *FatPed, f, contexto());
        abreItens();
        leitura.commit();
    }
    mostraEstado();
    grFatPed->setFocus();
}

// An order number is searched by itself, so the other conditions are emptied. The note number is
// left as it is, and if filled it still narrows the search along with the order.
void TfmManLn8_NFE::EdPsqNumResExit()
{
    if (EdPsqNumRes->text().trimmed().isEmpty())
        return;
    limpa({EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqApeVen, EdPsqCodPfa, EdPsqNomPfa,
           EdPsqUfeFat, EdPsqDteres1, EdPsqDteres2, EdPsqDteFat1, EdPsqDteFat2});
}

// Goes one step further than the order number: EdPsqNumRes is emptied as well, so the note number
// stays alone. Emptying a box from code does not end an edit in it, so the two handlers do not set
// each other off.
void TfmManLn8_NFE::EdPsqNroNfsExit()
{
    if (EdPsqNroNfs->text().trimmed().isEmpty())
        return;
    limpa({EdPsqNumRes, EdPsqCodEmp, EdPsqApeEmp, EdPsqCodCli, EdPsqNomCli, EdPsqCodVen, EdPsqApeVen, EdPsqCodPfa,
           EdPsqNomPfa, EdPsqUfeFat, EdPsqDteres1, EdPsqDteres2, EdPsqDteFat1, EdPsqDteFat2});
}

// Runs when the code box is left and when the operation type changes. A code that is not found
// only blanks the name. The code itself stays in its box and still takes part in the search.
void TfmManLn8_NFE::EdPsqCodPfaExit()
{
    const QString codigo = EdPsqCodPfa->text().trimmed();
    if (codigo.isEmpty()) {
        EdPsqNomPfa->clear();
        return;
    }
    // The commercial notes take the standards of the exit kind; a family with an operation
    // type, the standards of the type chosen (any when none is).
    QString sql = QStringLiteral("Select DscPfa From EstPfa Where CodPfa = :c");
    QVariantMap params{{QStringLiteral("c"), codigo}};
    const QString tipoPfa = m_familia ? tipoOperacao() : QStringLiteral("Saida");
    // With the type Saida the query asks for both CodPfa and TipPfa. With no type it asks for
    // CodPfa alone, and the first row found gives the name.
    if (!tipoPfa.isEmpty()) {
        sql += QStringLiteral(" and TipPfa = :t");
        params.insert(QStringLiteral("t"), tipoPfa);
    }
    QSqlQuery q = Database::exec(sql, params);
    EdPsqNomPfa->setText(q.next() ? q.value(0).toString().trimmed() : QString());
}

// Offers the standards under the same type rule as EdPsqCodPfaExit. The name is copied from the
// lookup because setting the code from here does not run that handler. An empty code means nothing
// was chosen, and both boxes keep their text.
void TfmManLn8_NFE::BbPsqPfaClick()
{
    TfmPsqPfa d(this);
    if (m_familia)
        AcompanhamentoNFe::abrePadroes(*d.consulta, tipoOperacao());
    else
        AcompanhamentoNFe::abrePadroesVenda(*d.consulta);
    d.Executa();
    if (const QString codigo = d.CodPfa().trimmed(); !codigo.isEmpty()) {
        EdPsqCodPfa->setText(codigo);
        EdPsqNomPfa->setText(d.DscPfa().trimmed());
    }
    EdPsqCodPfa->setFocus();
}

// F1 in the billing standard's box does the same as its button. It arrives outside the guarded
// connections, so the call is guarded here to keep an exception from passing through Qt's event
// delivery. Returning true stops the key from going any further.
bool TfmManLn8_NFE::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdPsqCodPfa && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        Application::guard([this] { BbPsqPfaClick(); });
        return true;
    }
    return TfmAcompanhaNFe::eventFilter(o, e);
}

AcompanhamentoNFe::Nota TfmManLn8_NFE::notaAtual() const { return AcompanhamentoNFe::notaDaLinha(tipo(), *FatPed); }

// A kind whose follow-up declares no items leaves FatPe2 closed. Call it after the notes are
// opened, as the items belong to the current note.
void TfmManLn8_NFE::abreItens()
{
    if (GradesEnvio::temItens(tipo(), tipo().gradeItensAcompanhamento))
        FatPe2->open();
}

// Reads the list again for the given note instead of the filter boxes, which are neither read nor
// changed. The next Selecionar therefore searches by what they still hold.
void TfmManLn8_NFE::reabreNota(const AcompanhamentoNFe::Nota &nota)
{
    FatPe2->close();
    AcompanhamentoNFe::abreNota(tipo(), *FatPed, nota, contexto());
    abreItens();
    mostraEstado();
}

QString TfmManLn8_NFE::mensagemImpressaoServico() const
{
    // A kind without the NF-e service prints through the NF-e program alone.
    if (tipo().servicoEnvio.isEmpty())
        return {};
    // With a valid current note the message is asked for by its key. Otherwise it is asked for by
    // a name made from the service, X giving X_IMPRIME, with no key.
    const AcompanhamentoNFe::Nota n = notaAtual();
    return n.valida() ? EnvioServicoNFe::mensagemImpressao(tipo(), n.chave)
                      : EnvioServicoNFe::mensagemImpressao(tipo().servicoEnvio + QStringLiteral("_IMPRIME"), QString());
}

// Escape closes the form, which also leads to its destruction, so the method returns at once.
// Other keys go to FormKeyDown first, and the base class gets only those it did not take.
void TfmManLn8_NFE::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!FormKeyDown(e))
        TfmAcompanhaNFe::keyPressEvent(e);
}
