/*
 * Fills and edits the remark lines of the note's header, through boxes bound to the same record as
 * the steps before it. On the first show, a blank first line makes it compose the lines from the
 * packing list; otherwise the stored text is left alone. F12 saves and runs the next step from
 * inside this one, and a success there closes this dialog too. Leaving goes through done(), which
 * discards unsaved text, composed lines included.
 */
#include "rma/TfmManRo4.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/ObservacoesNota.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "rma/NotaRomaneio.h"

namespace {
const TextosVariante kRo4Variantes[] = {
    {VarianteNota::Papel, "fmManRo4", "Emissão de Nota Fiscal (Romaneio)"},
    {VarianteNota::NFe, "fmManRo4", "Emissão de Nota Fiscal (Romaneio)"},
};
// The order is that of the boxes and of the composed lines. FormShow indexes this table up to
// ObservacoesNota::kLinhas, so the two sizes must change together.
const char *const kRo4Colunas[] = {"OB1NFS", "OB2NFS", "OB3NFS", "OB4NFS", "OB5NFS", "OB6NFS", "OB7NFS", "OB8NFS"};
}

TfmManRo4::TfmManRo4(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kRo4Variantes, parent), m_nota(*cadeia.nota())
{
    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setMinimumHeight(8);
    lay->addWidget(cab);
    auto *titulo = new QLabel(QStringLiteral("Informações Complementares"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lay->addWidget(titulo);
    int i = 1;
    for (const char *c : kRo4Colunas) {
        auto *ed = new TdxDBColorEdit(this);
        ed->setObjectName(QStringLiteral("EdOb%1Nfs").arg(i++));
        ed->setMaxLength(ObservacoesNota::kLargura);
        // Half the width of a line full of the wide letter M: at 80 characters the box is at least
        // 40 M wide, enough for ordinary text without forcing a huge window.
        ed->setMinimumWidth(ed->fontMetrics().horizontalAdvance(QString(ObservacoesNota::kLargura, QLatin1Char('M'))) / 2);
        bindField(ed, m_nota.fonteCabecalho(), QLatin1String(c));
        lay->addWidget(ed);
        EdObs << ed;
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManRo4::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManRo4::bretornarClick);
    FormCreate();
    m_nota.edita();
}

void TfmManRo4::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManRo4::FormShow()
{
    Query &cab = m_nota.cabecalho();
    m_nota.edita();
    // Only the first line decides, and spaces count as blank. Text standing in the other lines is
    // then replaced as well.
    if (cab.field(QStringLiteral("OB1NFS")).asString().trimmed().isEmpty()) {
        QStringList sobras;
        const QStringList linhas = NotaRomaneio::CompoeObservacoes(
            NotaRomaneio::TextosFiscais(NotaRomaneio::ChaveDe(cadeia().chave())), cab.field(QStringLiteral("OBSNFS")).asString(), &sobras);
        // Lines past the end of the list come back as empty strings: with three composed lines,
        // the fourth to the eighth are cleared. A line that already matches is not set again.
        for (int i = 0; i < ObservacoesNota::kLinhas; ++i)
            if (cab.field(QLatin1String(kRo4Colunas[i])).asString() != linhas.value(i))
                cab.setValue(QLatin1String(kRo4Colunas[i]), linhas.value(i));
        m_nota.marcaObservacoesGeradas();
        // Text that did not fit in the lines is reported, not dropped in silence; the step stays
        // open so that the user can shorten the lines.
        if (!sobras.isEmpty())
            MostraMensagem(ObservacoesNota::mensagemSobras(sobras), QStringLiteral("E"));
    }
    EdObs.first()->setFocus();
}

void TfmManRo4::bcontinuarClick()
{
    m_nota.grava({}, EdObs.first());
    if (segue(PassoNota::Observacoes)) {
        accept();
        return;
    }
    m_nota.edita();
    EdObs.first()->setFocus();
}

void TfmManRo4::done(int r)
{
    // accept() and reject() both arrive here, so the discard also runs after a successful issue,
    // when this step's own text was saved long before.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
