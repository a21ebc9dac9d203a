/*
 * Builds and serves the filter area for lists of packing lists. montaFiltrosRomaneio lets the base
 * class lay out the declared boxes, takes their pointers, then adds the names, the starting values
 * and the exits. A name is looked up when its code box is left, or filled directly after a search,
 * because text set by the program does not fire editingFinished. A number box left with a value
 * clears the other filters through NumeroExit.
 */
#include "rma/TfmListaRomaneios.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "rma/TfmManRomLista.h"

// The order matters: ligaCaixas puts the boxes in the members, and the steps after it use those
// pointers. `grade` may be null when the caller has no use for the grid.
QGroupBox *TfmListaRomaneios::montaFiltrosRomaneio(const ListaDeclarada &declarada, QGridLayout **grade)
{
    QGridLayout *g = nullptr;
    QGroupBox *gb = montaFiltros(declarada, &g);
    ligaCaixas("SEQNFS", EdPsqSeqNfs, "NRONFS", EdPsqNroNfs, "CODFOR", EdPsqCodFor, "CODPFA", EdPsqCodPfa, "DTENFS1",
               EdPsqDteNf1, "DTENFS2", EdPsqDteNf2, "TOTGER1", EdPsqTotNf1, "TOTGER2", EdPsqTotNf2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    // The supplier's name and the profile's description beside their codes.
    auto aoLado = [g, gb](QLineEdit *codigo, const char *nome) {
        auto *n = new QLineEdit(gb);
        n->setObjectName(QString::fromLatin1(nome));
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
        int linha = 0, coluna = 0, rs = 0, cs = 0;
        // The name takes the code's own grid row, one column to the right and two columns wide: a
        // code at row 2, column 1 gets its name at row 2, columns 2 and 3.
        g->getItemPosition(g->indexOf(codigo), &linha, &coluna, &rs, &cs);
        g->addWidget(n, linha, coluna + 1, 1, 2);
        return n;
    };
    EdPsqNomFor = aoLado(EdPsqCodFor, "EdPsqNomFor");
    EdPsqDscPfa = aoLado(EdPsqCodPfa, "EdPsqDscPfa");
    EdPsqCodFor->installEventFilter(this);
    EdPsqCodPfa->installEventFilter(this);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EdPsqDteNf1->setText(hoje);
    EdPsqDteNf2->setText(hoje);
    EdPsqTotNf1->setText(QStringLiteral("0,00"));
    EdPsqTotNf2->setText(QStringLiteral("0,00"));
    for (QLineEdit *e : {EdPsqSeqNfs, EdPsqNroNfs})
        connectGuarded(e, &QLineEdit::editingFinished, this, [this, e] { NumeroExit(e); });
    connectGuarded(EdPsqCodFor, &QLineEdit::editingFinished, this, &TfmListaRomaneios::EdPsqCodForExit);
    connectGuarded(EdPsqCodPfa, &QLineEdit::editingFinished, this, &TfmListaRomaneios::EdPsqCodPfaExit);
    if (grade)
        *grade = g;
    return gb;
}

void TfmListaRomaneios::NumeroExit(QLineEdit *ed)
{
    if (ed->text().trimmed().isEmpty())
        return;
    // An operation or note number finds one packing list: the other filters go (a status the
    // list may have stays).
    QList<QWidget *> outros;
    // Both number boxes are listed and only the one just left is spared: leaving the operation
    // number with 15 also empties the note number, the company, the supplier, the profile and both
    // dates.
    for (QWidget *w : std::initializer_list<QWidget *>{EdPsqSeqNfs, EdPsqNroNfs, EdPsqCodEmp, EdPsqApeEmp, EdPsqCodFor,
                                                       EdPsqNomFor, EdPsqCodPfa, EdPsqDscPfa, EdPsqDteNf1, EdPsqDteNf2})
        if (w != ed)
            outros << w;
    limpa(outros);
    // The totals go back to the text they start with instead of being emptied.
    EdPsqTotNf1->setText(QStringLiteral("0,00"));
    EdPsqTotNf2->setText(QStringLiteral("0,00"));
}

void TfmListaRomaneios::EdPsqCodEmpExit()
{
    MostraNomeDaEntidade(contextoComModo(), Entidade::Empresa, EdPsqCodEmp, EdPsqApeEmp, QStringLiteral("ApeEmp"));
}

void TfmListaRomaneios::EdPsqCodForExit() { EdPsqNomFor->setText(ListaRomaneios::nomeFornecedor(EdPsqCodFor->text())); }

void TfmListaRomaneios::EdPsqCodPfaExit()
{
    EdPsqDscPfa->setText(ListaRomaneios::descricaoPerfil(EdPsqCodPfa->text()));
}

void TfmListaRomaneios::PesquisaFornecedor(int tecla)
{
    PesquisaPorTecla(
        tecla, this, QStringLiteral("F"), [](CamposAuxPesquisa &) {},
        [this](const CamposAuxPesquisa &c) {
            // A code of 0 or less is no choice, and the filter keeps what it had.
            if (c.CodFor > 0) {
                EdPsqCodFor->setText(QString::number(c.CodFor));
                EdPsqNomFor->setText(ListaRomaneios::nomeFornecedor(EdPsqCodFor->text()));
            }
        });
}

void TfmListaRomaneios::PesquisaPerfil()
{
    // The outgoing profiles ("Saida"), by description; a choice fills code and description.
    TfmPsqPfa d(this);
    // The lookup's own query gets another statement, so it is closed first and opened again with
    // its parameter set before Executa shows the rows.
    d.consulta->close();
    d.consulta->setSql(QStringLiteral(" Select EstPfa.CodPfa, EstPfa.TipPfa, EstPfa.DscPfa, EstPfa.DsrPfa, EstPfa.CodCf1,"
                                      " EstPfa.CodCf2, EstPfa.IntFin, EstPfa.AtuEst, EstPfa.ConSum, EstPfa.ModPfa"
                                      " From EstPfa Where EstPfa.TipPfa = :TipPfa Order by EstPfa.DscPfa"));
    d.consulta->setParam(QStringLiteral("TipPfa"), QStringLiteral("Saida"));
    d.consulta->open();
    d.Executa();
    if (!d.CodPfa().trimmed().isEmpty()) {
        EdPsqCodPfa->setText(d.CodPfa().trimmed());
        EdPsqDscPfa->setText(d.DscPfa().trimmed());
    }
    EdPsqCodPfa->setFocus();
}

bool TfmListaRomaneios::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (o == EdPsqCodFor || o == EdPsqCodPfa)) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        if (o == EdPsqCodPfa && tecla == Qt::Key_F1) {
            Application::guard([this] { PesquisaPerfil(); });
            return true;
        }
        if (o == EdPsqCodFor && (tecla == Qt::Key_F1 || tecla == Qt::Key_F2)) {
            Application::guard([this, tecla] { PesquisaFornecedor(tecla); });
            return true;
        }
    }
    // F2 in the profile box has no search here and goes on to the base class, as other keys do.
    return TfmListaFiltrada::eventFilter(o, e);
}
