/*
 * Runs a one-box search whose behaviour comes from a table entry. Enter reaches FormKeyDown
 * through the edit's event filter or the form's own key handler; the entry for TipoPesquisa is
 * looked up, and executaChave or executaListaPadrao shows the rows and writes the chosen one into
 * the fields inherited from CamposAuxPesquisa. Both routes end in the same test of the entry's
 * closing field, so the form stays open for another try until that field holds a choice.
 */
#include "lookup/TfmAuxPesquisa.h"

#include <memory>

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "frame/TfmManPsqPadrao.h"
#include "frame/TfmPadrao.h"
#include "lookup/Lookups.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
QFont auxFonte(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}
} // namespace

TfmAuxPesquisa::TfmAuxPesquisa(Chaves::Forma forma, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
    , m_forma(forma)
{
    const int altura = forma == Chaves::Forma::Iniciais ? 33 : 35;
    setFixedSize(679, altura);

    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setGeometry(0, 0, 679, altura);
    PaintBox->setCor(palette().color(QPalette::Window));

    Label4 = new QLabel(QStringLiteral("Forneça o Texto para Pesquisa :"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(auxFonte(15, true));
    Label4->setAttribute(Qt::WA_TranslucentBackground);
    // The prompt as wide as this system's font draws it; the text box takes the rest.
    const int larguraRotulo = qMax(240, Label4->fontMetrics().horizontalAdvance(Label4->text()) + 6);
    Label4->setGeometry(4, 4, larguraRotulo, 24);

    EdPsqTexto = new TdxColorEdit(this);
    EdPsqTexto->setObjectName(QStringLiteral("EdPsqTexto"));
    // The box starts 5 pixels after the label and ends at x 678 whatever the label's width: at the
    // minimum of 240 it begins at 245 and is 433 wide.
    EdPsqTexto->setGeometry(larguraRotulo + 5, 4, 679 - larguraRotulo - 6, 25);
    EdPsqTexto->setFont(auxFonte(15, true));
    EdPsqTexto->setStyleSheet(QStringLiteral("QLineEdit { color: grey; border: 1px solid #6dbce2; }"));
    EdPsqTexto->setMaxLength(70);
    EdPsqTexto->setValidator(ValidadorMaiusculas(EdPsqTexto));
    EdPsqTexto->installEventFilter(this);
    Label4->setFocusPolicy(Qt::NoFocus);

    quSql = new Query(this, QStringLiteral("quSql"));
}

TfmAuxPesquisa::~TfmAuxPesquisa() = default;

int TfmAuxPesquisa::Executa() { return ModalRunner::exec(this); }

void TfmAuxPesquisa::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (parentWidget()) {
        const QRect r = parentWidget()->window()->geometry();
        // A parent window at x 100 and 1000 wide has its centre at 599; this form's own centre is
        // 339, so it moves to x 260.
        move(r.center() - rect().center());
    }
    EdPsqTexto->setFocus();
}

bool TfmAuxPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    // The form sees every key before the edit.
    if (watched == EdPsqTexto && event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Application::guard([&] { FormKeyDown(e); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmAuxPesquisa::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Application::guard([&] { FormKeyDown(e); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmAuxPesquisa::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        done(0);
        return;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return;
    // Only Inteligente requires text; Iniciais goes on with an empty box. If ErroNoCampo returned,
    // the search would run with the empty text.
    if (m_forma == Chaves::Forma::Inteligente && EdPsqTexto->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Texto para Pesquisa não Informado"), EdPsqTexto);
    // A TipoPesquisa without an entry yields null: Enter then does nothing and the form stays
    // open.
    if (const Chaves::Chave *chave = Chaves::Procura(m_forma, TipoPesquisa))
        executaChave(*chave);
}

// Despite its name it changes the Base role, which is the box's background; the text colour is set
// by the stylesheet in the constructor.
void TfmAuxPesquisa::corDoTexto(const QColor &cor)
{
    QPalette p = EdPsqTexto->palette();
    p.setColor(QPalette::Base, cor);
    EdPsqTexto->setPalette(p);
}

void TfmAuxPesquisa::executaChave(const Chaves::Chave &chave)
{
    if (!chave.padrao.base.isEmpty()) {
        executaListaPadrao(chave);
        return;
    }
    if (chave.mudaCor)
        corDoTexto(CorFundoEditor());
    const QString classe = chave.dialogo(m_forma);
    std::unique_ptr<Pesquisa::Dialogo> dialogo(CriaPesquisa(classe, this));
    if (!dialogo) {
        MostraMensagem(QStringLiteral("Tela de Pesquisa não Disponível: ") + classe, QStringLiteral("E"));
        return;
    }
    // The prices go in by property name. A misspelled name would still compile: Qt would just
    // create a dynamic property that nobody reads.
    if (chave.entradasDePreco) {
        dialogo->setProperty("ExibePrecos", ExibePrecos);
        dialogo->setProperty("TabPreco", TabPreco);
    }
    const Chaves::Instrucao instrucao =
        chave.instrucao(Chaves::Contexto{m_forma, *this, EdPsqTexto->text(), ContextoDe(parentWidget()).codEmp});
    Query &q = *dialogo->consulta;
    q.close();
    q.setSql(instrucao.sql);
    // Parameters are numbered from 1 and the list from 0: valores[0] goes to P1, valores[1] to P2.
    for (int i = 0; i < instrucao.valores.size(); ++i)
        q.setParam(QStringLiteral("P%1").arg(i + 1), instrucao.valores.at(i));
    q.open();
    // "Inteligente" finds the text anywhere in the column, which no index bounds: the dialog
    // says so in its title (its list is still read a page at a time).
    if (m_forma == Chaves::Forma::Inteligente && dialogo->lbTitulo && !EdPsqTexto->text().trimmed().isEmpty())
        dialogo->lbTitulo->setText(dialogo->lbTitulo->text() + QStringLiteral(" - contendo \"%1\"")
                                                              .arg(EdPsqTexto->text().trimmed()));
    dialogo->Executa();
    // The results have to be read here, while the dialog still exists; the reset below destroys
    // it.
    if (Chaves::TemEscolha(dialogo->resultado(chave.campoEscolha(m_forma)))) {
        // An entry's own copy function replaces its table of copies. In the table, an empty
        // `resultado` means that the result has the same name as the field.
        if (chave.copia) {
            chave.copia(*dialogo, *this, m_forma);
        } else {
            for (const Chaves::Copia &c : chave.copias)
                defineCampo(c.campo, dialogo->resultado(c.resultado.isEmpty() ? c.campo : c.resultado));
        }
        // Runs after the copies because its statement is built from this form's fields.
        if (chave.codigoDeBarras)
            codigoDeBarras();
    }
    dialogo.reset();
    if (chave.restauraCor)
        corDoTexto(CorFocoPadrao());
    // The field is tested, not this dialog's outcome, so a value it already held also closes the
    // form. The code is 0, as for Esc, so the caller has to look at the field.
    if (Chaves::TemEscolha(campo(chave.campoFecha)))
        done(0);
}

void TfmAuxPesquisa::executaListaPadrao(const Chaves::Chave &chave)
{
    const Chaves::ListaPadrao &l = chave.padrao;
    const QVariant escolha = PesquisaPadrao(this, l.base, l.ordem, l.campoCodigo, l.campoDescricao, EdPsqTexto->text(),
                                            l.titulo, l.rotuloCodigo, l.rotuloDescricao);
    if (!escolha.isNull())
        defineCampo(chave.campoFecha, escolha.toString());
    if (Chaves::TemEscolha(campo(chave.campoFecha)))
        done(0);
}

// Sets CbaPro from the first row, or to empty when there is none, so that the barcode of an
// earlier choice does not stay.
void TfmAuxPesquisa::codigoDeBarras()
{
    const Chaves::Instrucao instrucao = Chaves::InstrucaoCodigoDeBarras(*this);
    quSql->close();
    quSql->setSql(instrucao.sql);
    for (int i = 0; i < instrucao.valores.size(); ++i)
        quSql->setParam(QStringLiteral("P%1").arg(i + 1), instrucao.valores.at(i));
    quSql->open();
    CbaPro = quSql->isEmpty() ? QString() : quSql->value(QStringLiteral("CodBar")).toString();
}
