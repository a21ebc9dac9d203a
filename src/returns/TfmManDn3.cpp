/*
 * Builds the remarks step of a return's entry note and saves it before the chain goes on. The
 * constructor ties one edit to each remark column of the header row held by NotaEmEmissao; the
 * first show puts that row in edit and composes the lines when the first is blank. Continuing
 * saves and rereads the row, then asks the question, and only a yes calls the following step. When
 * the step stays open, the row goes back into edit; when it closes, done discards what was not
 * saved.
 */
#include "returns/TfmManDn3.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/ObservacoesNota.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "returns/EntradaDevolucao.h"

namespace {
// Shares its index with linhas and with the composed list, so this order is the order on screen.
// The loops run to ObservacoesNota::kLinhas, which must not exceed the entries here.
const char *const kDn3Colunas[] = {"OB1DEV", "OB2DEV", "OB3DEV", "OB4DEV", "OB5DEV", "OB6DEV", "OB7DEV", "OB8DEV"};

const TextosVariante kDn3Variantes[] = {
    {VarianteNota::Papel, "fmManDn3", "Devolução Completa", "Deseja Emitir Nota Fiscal de Entrada ?"},
    {VarianteNota::NFe, "fmManDn3_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada",
     "Deseja emitir nota fiscal de entrada ?"},
};
} // namespace

// m_nota refers to the chain's own note, which must exist already and outlive this step, since
// done still uses it.
TfmManDn3::TfmManDn3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kDn3Variantes, parent)
    , m_nota(*cadeia.nota())
{
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(16);
    l->addWidget(cab);
    l->addWidget(new QLabel(cadeia.variante() == VarianteNota::Papel ? QStringLiteral("Informações Complementares")
                                                                     : QStringLiteral("Informações complementares"),
                            this));
    for (int i = 0; i < ObservacoesNota::kLinhas; ++i) {
        auto *ed = new TdxDBColorEdit(this);
        ed->setObjectName(QStringLiteral("EdOb%1Dev").arg(i + 1));
        bindField(ed, m_nota.fonteCabecalho(), QLatin1String(kDn3Colunas[i]));
        // A paper line holds what the form prints of it; the NF-e's what its column holds.
        const Field *f = m_nota.cabecalho().findField(QLatin1String(kDn3Colunas[i]));
        // An NF-e column that is missing or reports no size gets 32767, QLineEdit's own default,
        // instead of a limit of 0 that would block typing.
        ed->setMaxLength(cadeia.variante() == VarianteNota::Papel ? ObservacoesNota::kLargura
                                                                  : (f && f->size() > 0 ? f->size() : 32767));
        ed->setMinimumWidth(QFontMetrics(ed->font()).horizontalAdvance(QString(ObservacoesNota::kLargura, QLatin1Char('M'))) / 2);
        l->addWidget(ed);
        linhas << ed;
    }
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(cadeia.variante() == VarianteNota::Papel ? QStringLiteral("Esc - Retornar")
                                                                         : QStringLiteral("ESC - Retornar"),
                                this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManDn3::bContinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManDn3::bRetornarClick);
    FormCreate();
}

void TfmManDn3::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManDn3::FormShow()
{
    Query &dev = m_nota.cabecalho();
    m_nota.edita();
    // Only OB1DEV decides: with it blank, text already in OB2DEV is replaced by the composed line;
    // with it filled, all the lines stay as stored.
    if (dev.field(QStringLiteral("OB1DEV")).asString().trimmed().isEmpty()) {
        QStringList sobras;
        const QStringList l = EntradaDevolucao::compoeObservacoes(m_nota.chaveNota(), &sobras);
        for (int i = 0; i < ObservacoesNota::kLinhas; ++i)
            if (dev.field(QLatin1String(kDn3Colunas[i])).asString() != l.at(i))
                dev.setValue(QLatin1String(kDn3Colunas[i]), l.at(i));
        if (!sobras.isEmpty())
            MostraMensagem(ObservacoesNota::mensagemSobras(sobras), QStringLiteral("E"));
    }
    linhas.first()->setFocus();
}

void TfmManDn3::bContinuarClick()
{
    // Saved before the question, so answering no keeps the text in the database and merely reopens
    // the row for editing.
    m_nota.grava(kDn3Colunas, linhas.first());
    m_nota.rele();
    if (MostraMensagem(QString::fromUtf8(textos().pergunta), QStringLiteral("O")) != 1) {
        m_nota.edita();
        linhas.first()->setFocus();
        return;
    }
    if (segue(PassoNota::Observacoes)) {
        accept();
        return;
    }
    m_nota.rele();
    m_nota.edita();
    linhas.first()->setFocus();
}

// QDialog brings both accept and reject here, which makes this the one place to drop an unfinished
// edit.
void TfmManDn3::done(int r)
{
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
