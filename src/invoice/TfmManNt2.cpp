/*
 * Lets the person edit the eight observation lines of the note header as one step of issuing a
 * note. The constructor binds one memo to each column; the first showEvent runs FormShow, which
 * puts the header in edit and fills the lines, handing over to FormShowNFe for the NF-e.
 * bContinuarClick saves, runs the following steps and reads the header again, while done drops the
 * pending edit at the end. All of this works on the NotaEmEmissao taken from the chain, so saving,
 * rereading and editing must keep their order.
 */
#include "invoice/TfmManNt2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notes/NotaEmEmissao.h"
#include "notebase/ObservacoesNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"

namespace {
// Index i here is also memo i and entry i of the composed lists, so the order must not change on
// its own.
const char *const kNt2Colunas[] = {"OB1FAT", "OB2FAT", "OB3FAT", "OB4FAT", "OB5FAT", "OB6FAT", "OB7FAT", "OB8FAT"};

const TextosVariante kNt2Variantes[] = {
    {VarianteNota::Papel, "fmManNt2", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNt2_NFE", "Emissão de Notas Fiscais"},
};
}

TfmManNt2::TfmManNt2(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNt2Variantes, parent)
    , m_nota(*cadeia.nota())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *lay = new QVBoxLayout(this);
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    lay->addWidget(PaintBox);
    auto *titulo = new QLabel(QStringLiteral("Informações Complementares"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lay->addWidget(titulo);

    // The buttons come first in the focus order, the eight lines after them.
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bcontinuar->setToolTip(QStringLiteral("Continuar avançando para Emissão da Nota Fiscal"));
    bretornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    bretornar->setToolTip(QStringLiteral("Retornar a Tela Anterior"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }

    QFont fonte(QStringLiteral("Tahoma"));
    fonte.setPixelSize(15);
    // Addresses of the public members, so that one loop can fill them. Members, names and columns
    // are matched by index, and each table needs at least kLinhas entries.
    TdxDBColorMemo **memos[] = {&EdOB1FAT, &EdOB2Fat, &EdOB3Fat, &EdOB4Fat, &EdOB5Fat, &EdOB6Fat, &EdOB7Fat, &EdOB8Fat};
    const char *const nomes[] = {"EdOB1FAT", "EdOB2Fat", "EdOB3Fat", "EdOB4Fat", "EdOB5Fat", "EdOB6Fat", "EdOB7Fat", "EdOB8Fat"};
    for (int i = 0; i < ObservacoesNota::kLinhas; ++i) {
        auto *m = new TdxDBColorMemo(this);
        m->setObjectName(QLatin1String(nomes[i]));
        m->setFont(fonte);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Tab moves on to the next control instead of entering a tab character in the text.
        m->setTabChangesFocus(true);
        m->setFixedHeight(QFontMetrics(fonte).height() * 2 + 8);
        m->setMinimumWidth(QFontMetrics(fonte).horizontalAdvance(QString(ObservacoesNota::kLargura, QLatin1Char('M'))) / 2);
        bindField(m, m_nota.fonteCabecalho(), QLatin1String(kNt2Colunas[i]));
        *memos[i] = m;
    }
    lay->addLayout(botoes);
    for (TdxDBColorMemo *m : linhas())
        lay->addWidget(m);
    // Only the start of the chain is set: the other memos follow EdOB1FAT because Qt's default tab
    // order is the order of construction.
    setTabOrder(bcontinuar, bretornar);
    setTabOrder(bretornar, EdOB1FAT);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManNt2::bContinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManNt2::bRetornarClick);
    FormCreate();
}

QList<TdxDBColorMemo *> TfmManNt2::linhas() const
{
    return {EdOB1FAT, EdOB2Fat, EdOB3Fat, EdOB4Fat, EdOB5Fat, EdOB6Fat, EdOB7Fat, EdOB8Fat};
}

// Qt sends a show event each time the window is shown again, but the lines may be prepared only
// once per dialog. The flag is raised before FormShow runs, so a FormShow that fails is not
// repeated by a later show event.
void TfmManNt2::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

namespace {
// A column absent from the query gives a default Decimal instead of an error, so the totals can be
// gathered from a header that lacks one of them.
Decimal nt2Valor(const Query &fat, const char *coluna)
{
    const Field *f = fat.findField(QLatin1String(coluna));
    return f ? f->asDecimal() : Decimal();
}
}

void TfmManNt2::FormShow()
{
    Query &fat = m_nota.cabecalho();
    // Without a header row there is nothing to edit, so neither the edit state nor the focus is
    // touched.
    if (!fat.isActive() || fat.isEmpty())
        return;
    // Comes before both branches because each of them may set header values.
    m_nota.edita();
    if (m_nota.variante() == VarianteNota::NFe) {
        FormShowNFe();
        EdOB1FAT->setFocus();
        return;
    }
    // The lines are composed once per opening of the invoicing in the editor, and only while
    // the first one is empty.
    if (!m_nota.observacoesGeradas()) {
        // Marked before the test and the composing: lines that the person empties later stay empty
        // when this step is opened again.
        m_nota.marcaObservacoesGeradas();
        // Blanks alone count as empty. Only OB1FAT decides, and when it is empty the composed list
        // replaces all the lines, OB2FAT to OB8FAT included.
        if (fat.field(QStringLiteral("OB1FAT")).asString().trimmed().isEmpty()) {
            QStringList sobras;
            const QStringList l = ObservacoesNota::compoe(m_nota.chaveNota(),
                                                          fat.field(QStringLiteral("OBSFAT")).asString(),
                                                          fat.field(QStringLiteral("CODCF1")).asString(),
                                                          fat.field(QStringLiteral("CODCF2")).asString(), &sobras);
            for (int i = 0; i < ObservacoesNota::kLinhas; ++i)
                if (fat.field(QLatin1String(kNt2Colunas[i])).asString() != l.at(i))
                    fat.setValue(QLatin1String(kNt2Colunas[i]), l.at(i));
            if (!sobras.isEmpty())
                MostraMensagem(ObservacoesNota::mensagemSobras(sobras), QStringLiteral("E"));
        }
    }
    EdOB1FAT->setFocus();
}

// Works on a copy of the lines in a fixed order: refresh the base and value lines, compose if due,
// replace the markers, cut to the column, write back. The header is written once, with the final
// text.
void TfmManNt2::FormShowNFe()
{
    Query &fat = m_nota.cabecalho();
    QStringList l;
    for (const char *c : kNt2Colunas)
        l << fat.field(QLatin1String(c)).asString();
    ObservacoesNota::Totais t;
    t.totGer = nt2Valor(fat, "TOTGER");
    t.basSub = nt2Valor(fat, "BASSUB");
    t.totSub = nt2Valor(fat, "TOTSUB");
    t.basIpi = nt2Valor(fat, "BASIPI");
    t.totIpi = nt2Valor(fat, "TOTIPI");
    t.totFat = nt2Valor(fat, "TOTFAT");
    t.aliqCred = nt2Valor(fat, "ALIQ_CRED_SN");
    t.basIcm = nt2Valor(fat, "BASICM");
    t.totIcm = nt2Valor(fat, "TOTICM");
    // The base and value lines follow the header's ICMS at every showing.
    ObservacoesNota::atualizaBaseValor(l, t.basIcm, t.totIcm);
    QStringList sobras;
    if (!m_nota.observacoesGeradas()) {
        m_nota.marcaObservacoesGeradas();
        // With FLGCOT "Sim" the lines are composed afresh at the first showing of an opening.
        if (m_nota.flgCot() == QLatin1String("Sim"))
            l = QStringList(ObservacoesNota::kLinhas);
        if (l.at(0).trimmed().isEmpty())
            l = ObservacoesNota::compoeNFe(m_nota.chaveNota(), fat.field(QStringLiteral("OBSFAT")).asString(),
                                           fat.field(QStringLiteral("CODCF1")).asString(),
                                           fat.field(QStringLiteral("CODCF2")).asString(), t, &sobras);
    }
    // Runs for stored and composed lines alike, and before the cut, because a replaced marker can
    // change the length of its line.
    for (QString &linha : l)
        linha = ObservacoesNota::SubstituiMarcadores(linha, t);
    // A line that does not fit its column is cut, and the person told; nothing goes silently.
    const int largura = qMin(ObservacoesNota::kLarguraNFe, fat.field(QLatin1String(kNt2Colunas[0])).size() > 0
                                                               ? fat.field(QLatin1String(kNt2Colunas[0])).size()
                                                               : ObservacoesNota::kLarguraNFe);
    const QString cortadas = ObservacoesNota::cortaLinhas(l, largura);
    // Values that are already equal are not set again. The comparison uses the cut text, which is
    // what the column will hold.
    for (int i = 0; i < ObservacoesNota::kLinhas; ++i)
        if (fat.field(QLatin1String(kNt2Colunas[i])).asString() != l.at(i))
            fat.setValue(QLatin1String(kNt2Colunas[i]), l.at(i));
    if (!sobras.isEmpty())
        MostraMensagem(ObservacoesNota::mensagemSobras(sobras), QStringLiteral("E"));
    if (!cortadas.isEmpty())
        MostraMensagem(cortadas, QStringLiteral("E"));
}

void TfmManNt2::bContinuarClick()
{
    // Saved before segue, so an exception here keeps the next steps from starting.
    m_nota.grava(kNt2Colunas, EdOB1FAT);
    const bool emitida = segue(PassoNota::Observacoes);
    // The instalments, the number and the status were written by the next steps.
    m_nota.rele();
    // The note counts as issued if the steps report it or if the reread header shows it; either
    // one closes this dialog too.
    if (emitida || m_nota.emitida()) {
        accept();
        return;
    }
    // The person came back without issuing. FormShow does not run a second time, so the edit state
    // and the focus are restored here.
    m_nota.edita();
    EdOB1FAT->setFocus();
}

void TfmManNt2::bRetornarClick() { reject(); }

// QDialog's accept and reject both end here, as does closing the window. After F12 the lines were
// already stored by grava, so only later, unsaved changes are dropped.
void TfmManNt2::done(int r)
{
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
