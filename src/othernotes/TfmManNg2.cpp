/*
 * Lets the person complete the eight text lines of a note's header and leads the note on to its
 * issue. The editors are bound to the columns of the header that the steps share, so the saving
 * code copies no text out of them. On the first show the header goes into edit, and blank lines
 * get composed texts. Continuing stores the lines, reads the note again and runs the due dates or
 * the issue; an issued note closes the dialog, any other outcome puts the lines back in edit.
 */
#include "othernotes/TfmManNg2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "notebase/ObservacoesNota.h"
#include "notes/NotaEmEmissao.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"

namespace {
// Entry i belongs to editor i and to line i of the composed texts, so the order is fixed and there
// must be one entry for each of the kLinhas lines.
const char *const kNg2Colunas[] = {"OB1GER", "OB2GER", "OB3GER", "OB4GER", "OB5GER", "OB6GER", "OB7GER", "OB8GER"};

const TextosVariante kNg2Variantes[] = {
    {VarianteNota::Papel, "fmManNg2", "Outros Tipos de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNg2_NFE", "Outros tipos de notas fiscais - Emissão"},
};
} // namespace

TfmManNg2::TfmManNg2(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNg2Variantes, parent)
    , m_nota(*cadeia.nota())
{
    const bool nfe = cadeia.variante() == VarianteNota::NFe;
    auto *lay = new QVBoxLayout(this);
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    lay->addWidget(PaintBox);
    auto *titulo = new QLabel(nfe ? QStringLiteral("Informações complementares") : QStringLiteral("Informações Complementares"),
                              this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lay->addWidget(titulo);
    for (int i = 0; i < ObservacoesNota::kLinhas; ++i) {
        QWidget *w;
        if (nfe) {
            // Memo editors: Enter does not leave a line.
            auto *m = new TdxDBColorMemo(this);
            // A memo would otherwise take Tab as a character of the text, and the keyboard could
            // not move on to the next line.
            m->setTabChangesFocus(true);
            limitaLinha(m);
            m->setFixedHeight(QFontMetrics(m->font()).height() * 2 + 8);
            w = m;
        } else {
            auto *e = new TdxDBColorEdit(this);
            e->setMaxLength(ObservacoesNota::kLargura);
            e->setValidator(ValidadorMaiusculas(e));
            w = e;
        }
        w->setObjectName(QStringLiteral("EdOb%1Ger").arg(i + 1));
        // Half the width of a full line of the widest letter: 80 characters ask for the room of 40
        // letters M.
        w->setMinimumWidth(QFontMetrics(w->font()).horizontalAdvance(QString(ObservacoesNota::kLargura, QLatin1Char('M'))) / 2);
        bindField(w, m_nota.fonteCabecalho(), QLatin1String(kNg2Colunas[i]));
        linhas << w;
        lay->addWidget(w);
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bContinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bContinuar->setObjectName(QStringLiteral("bContinuar"));
    bRetornar = new QPushButton(nfe ? QStringLiteral("ESC - Retornar") : QStringLiteral("Esc - Retornar"), this);
    bRetornar->setObjectName(QStringLiteral("bRetornar"));
    for (QPushButton *b : {bContinuar, bRetornar}) {
        // In a dialog, Enter in an edit clicks an auto-default button, which would save or leave
        // the step by accident.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bContinuar, &QPushButton::clicked, this, &TfmManNg2::bContinuarClick);
    connectGuarded(bRetornar, &QPushButton::clicked, this, &TfmManNg2::bRetornarClick);
    FormCreate();
}

void TfmManNg2::limitaLinha(QPlainTextEdit *m)
{
    // A line holds at most 80 characters while it is typed: what goes beyond is left out where
    // it was typed (or pasted), the rest of the line stays.
    connect(m, &QPlainTextEdit::textChanged, m, [m] {
        // With a limit of 80, pasting 3 characters at position 10 of a full line gives size 83,
        // cursor 13 and inicio 10, so positions 10 to 12 go and the old text stays.
        const QString t = m->toPlainText();
        const int sobra = int(t.size()) - ObservacoesNota::kLargura;
        if (sobra <= 0)
            return;
        const int cursor = m->textCursor().position();
        const int inicio = qMax(0, cursor - sobra);
        QString n = t;
        n.remove(inicio, cursor - inicio);
        // Needed when the cursor stands nearer to the start than the excess, as after a text set
        // by code: the removal then takes too little and the end of the line is cut.
        n.truncate(ObservacoesNota::kLargura);
        // This fires textChanged again, but the second pass finds no excess and returns. It also
        // sends the cursor to the start, hence the repositioning below.
        m->setPlainText(n);
        QTextCursor c = m->textCursor();
        c.setPosition(qMin(inicio, int(n.size())));
        m->setTextCursor(c);
    });
}

void TfmManNg2::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManNg2::FormShow()
{
    Query &ger = m_nota.cabecalho();
    if (!ger.isActive() || ger.isEmpty())
        return;
    m_nota.edita();
    if (ger.field(QStringLiteral("OB1GER")).asString().trimmed().isEmpty()) {
        QStringList sobras;
        const QStringList l = outras::emissao::compoeLinhas(
            m_nota.chaveNota(), ger.field(QStringLiteral("OBSGER")).asString(), ger.field(QStringLiteral("CODCF1")).asString(),
            ger.field(QStringLiteral("CODCF2")).asString(), m_cadeia.variante() == VarianteNota::NFe, &sobras);
        for (int i = 0; i < ObservacoesNota::kLinhas; ++i)
            if (ger.field(QLatin1String(kNg2Colunas[i])).asString() != l.at(i))
                ger.setValue(QLatin1String(kNg2Colunas[i]), l.at(i));
        // Nothing is dropped silently: the person is told before going on.
        if (!sobras.isEmpty())
            MostraMensagem(ObservacoesNota::mensagemSobras(sobras), QStringLiteral("E"));
    }
    linhas.first()->setFocus();
}

void TfmManNg2::bContinuarClick()
{
    // Stored before another step starts, then read again, so that the choice by INTFIN rests on
    // the stored row.
    m_nota.grava({}, linhas.first());
    m_nota.rele();
    const bool receber = m_nota.cabecalho().field(QStringLiteral("INTFIN")).asString().trimmed() == QLatin1String("Sim");
    bool emitida = false;
    if (receber)
        emitida = m_cadeia.executa(PassoNota::Vencimentos, this);
    else if (MostraMensagem(QStringLiteral("Confirmar Documento Fiscal ?"), QStringLiteral("S")) == 1)
        emitida = m_cadeia.executa(PassoNota::Emissao, this);
    if (emitida)
        m_nota.marcaEmitida();
    // The note itself is asked whether it was issued, after a fresh reading. A refused
    // confirmation or an unfinished step leads to the edit below.
    m_nota.rele();
    if (m_nota.emitida()) {
        accept();
        return;
    }
    m_nota.edita();
    linhas.first()->setFocus();
}

void TfmManNg2::bRetornarClick() { reject(); }

void TfmManNg2::done(int r)
{
    // Both accept and reject end here. After an issue the lines were already stored, so what this
    // drops is typing that was not saved.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
