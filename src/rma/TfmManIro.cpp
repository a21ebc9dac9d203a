/*
 * Issues the note of a packing list under a number the person types, through one of two commands
 * of which the constructor enables exactly one. Both read the situation afresh, have the number
 * checked by numeroDigitado, ask for confirmation and write through NotaRomaneio::Confirma. The
 * paper command then prints, and can be run again on a note already issued. The chain's note, held
 * in m_nota, is reread and marked issued before a step that issued it closes, while a failed write
 * puts it back into editing.
 */
#include "rma/TfmManIro.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/EmissaoNota.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/LayoutNota.h"
#include "rma/ImpressaoNotaRomaneio.h"
#include "rma/NotaRomaneio.h"

namespace {
const TextosVariante kIroVariantes[] = {
    {VarianteNota::Papel, "fmManIro", "Emissão de Nota Fiscal (Romaneio)"},
    {VarianteNota::NFe, "fmManIro", "Emissão de Nota Fiscal (Romaneio)"},
};
}

// m_nota is a reference taken from the chain, so the chain must already hold its note, and that
// note must outlive this step.
TfmManIro::TfmManIro(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kIroVariantes, parent), m_nota(*cadeia.nota())
{
    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setMinimumHeight(8);
    lay->addWidget(cab);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Próxima Nota Fiscal a Ser Emitida :"), this));
    EdNroNfs = new QLineEdit(this);
    EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
    EdNroNfs->setAlignment(Qt::AlignRight);
    // Typing is held to whole numbers up to 999999999, which fits an int. An empty box or a zero
    // can still be read, so numeroDigitado checks the text again.
    EdNroNfs->setValidator(new QIntValidator(0, 999999999, EdNroNfs));
    linha->addWidget(EdNroNfs);
    lay->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    BitBtn1 = new QPushButton(QStringLiteral("&Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    for (QPushButton *b : {bretornar, BitBtn1, bcontinuar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    // One issue command per variant: the paper one prints.
    const bool papel = cadeia.variante() == VarianteNota::Papel;
    // The unused command is disabled as well as hidden, because teclaContinuar chooses between the
    // two by isEnabled.
    BitBtn1->setVisible(!papel);
    BitBtn1->setEnabled(!papel);
    bcontinuar->setVisible(papel);
    bcontinuar->setEnabled(papel);
    lay->addLayout(botoes);
    setMinimumWidth(360);
    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfmManIro::BitBtn1Click);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManIro::bretornarClick);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManIro::bcontinuarClick);
    FormCreate();
}

void TfmManIro::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    // A window can be shown more than once. Proposing the number again would overwrite what the
    // person has typed, so FormShow runs on the first show alone.
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManIro::FormShow()
{
    // The number is only proposed here; it is written with the issue.
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(NotaRomaneio::ChaveDe(cadeia().chave()));
    const int numero = s.nroNfs > 0 ? s.nroNfs : s.proximo;
    // A number the note already holds wins over the next one: held 1180 with next 1205 shows 1180,
    // held 0 shows 1205. A negative value is shown as 0.
    EdNroNfs->setText(QString::number(qMax(0, numero)));
    EdNroNfs->setFocus();
    EdNroNfs->selectAll();
}

void TfmManIro::bretornarClick()
{
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(NotaRomaneio::ChaveDe(cadeia().chave()));
    // The paper command can issue the note and stay open because the print was not confirmed.
    // Leaving then still has to mark the note as issued, even though the step itself is rejected.
    if (s.sitNfs == Romaneio::Concluido)
        m_nota.marcaEmitida();
    reject();
}

void TfmManIro::BitBtn1Click()
{
    const Romaneio::Chave k = NotaRomaneio::ChaveDe(cadeia().chave());
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(k);
    if (s.sitNfs != Romaneio::AguardandoNota) {
        // No longer waiting (issued, returned or cancelled meanwhile): said, and the wizard ends.
        const Romaneio::Aceite a = Romaneio::Aceita(Romaneio::Acao::NotaFiscal, Romaneio::Estado{s.sitNfs, s.nroNfs, {}, {}});
        if (!a.mensagem.isEmpty())
            MostraMensagem(a.mensagem, QStringLiteral("E"));
        m_nota.rele();
        m_nota.marcaEmitida();
        accept();
        return;
    }
    int numero = 0;
    if (!numeroDigitado(k, s, numero))
        return;
    // Any answer other than 1 goes back to the number with nothing written.
    if (MostraMensagem(EmissaoNota::textoConfirmacao(s.atuEst, s.intFin), QStringLiteral("O")) != 1) {
        EdNroNfs->setFocus();
        return;
    }
    try {
        // s.lida is the reading taken before the questions, so the write is given the state the
        // person decided on and not one read after the dialog.
        NotaRomaneio::Confirma(k, numero, s.lida);
    } catch (...) {
        // Nothing was written: the step stays open on the number.
        Application::guard([this] {
            m_nota.rele();
            m_nota.edita();
        });
        EdNroNfs->setFocus();
        throw;
    }
    EdNroNfs->setEnabled(false);
    m_nota.rele();
    m_nota.marcaEmitida();
    accept();
}

// Takes the caller's reading, so the number is checked against the same situation that is later
// confirmed. numero is assigned before the checks and counts only when the result is true. The
// checks rely on ErroNoCampo not returning.
bool TfmManIro::numeroDigitado(const Romaneio::Chave &k, const NotaRomaneio::Situacao &s, int &numero)
{
    const QString texto = EdNroNfs->text().trimmed();
    bool inteiro = true;
    // An empty box counts as 0 and so falls into the branch that proposes the next number. inteiro
    // starts true because toInt is not called in that case.
    numero = texto.isEmpty() ? 0 : texto.toInt(&inteiro);
    if (!inteiro)
        ErroNoCampo(QStringLiteral("Número da Nota Fiscal Inválido: Informe um Número Inteiro."), EdNroNfs);
    const int proximo = s.proximo;
    if (numero == 0) {
        EdNroNfs->setText(QString::number(proximo));
        ErroNoCampo(QStringLiteral("Número da Nota Fiscal não Informado. Próximo No. ") + QString::number(proximo), EdNroNfs);
    }
    if (numero < 0)
        ErroNoCampo(QStringLiteral("Número da Nota Fiscal Inválido: Informe um Número Maior que Zero."), EdNroNfs);
    // With 1205 as the next number, typing 1300 asks with "E" and a refusal puts 1205 back in the
    // box. Typing 1100 asks with "O" and a refusal leaves 1100 there to be corrected.
    if (numero != proximo) {
        const QString r = ConfirmaSimNao(QStringLiteral("Nota Fiscal Informada Fora de Sequencia. Proxima ") + QString::number(proximo)
                                             + QStringLiteral(". Confirma ?"),
                                         numero > proximo ? QStringLiteral("E") : QStringLiteral("O"));
        if (r != QLatin1String("SIM")) {
            if (numero > proximo)
                EdNroNfs->setText(QString::number(proximo));
            EdNroNfs->setFocus();
            return false;
        }
    }
    // Checked for a number in sequence as well as for one accepted out of it. An empty text means
    // the number can be used.
    const QString recusa = NotaRomaneio::ConfereNumero(k, numero, s.nfe);
    if (!recusa.isEmpty())
        ErroNoCampo(recusa, EdNroNfs);
    return true;
}

void TfmManIro::teclaContinuar()
{
    if (bcontinuar->isEnabled())
        bcontinuarClick();
    else
        BitBtn1Click();
}

// Works by the state just read. A waiting packing list is issued and printed, one already
// "Concluido" skips the number and the write and is only printed, and one in another state is
// refused and the step closes.
void TfmManIro::bcontinuarClick()
{
    const Romaneio::Chave k = NotaRomaneio::ChaveDe(cadeia().chave());
    // After a successful issue the box is disabled, so errors in a later print are raised without
    // a field to focus.
    QWidget *campo = EdNroNfs->isEnabled() ? EdNroNfs : nullptr;
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(k);
    const bool aguarda = s.sitNfs == Romaneio::AguardandoNota;
    int numero = s.nroNfs;
    if (aguarda) {
        if (!numeroDigitado(k, s, numero))
            return;
    } else if (s.sitNfs != Romaneio::Concluido) {
        const Romaneio::Aceite a = Romaneio::Aceita(Romaneio::Acao::NotaFiscal, Romaneio::Estado{s.sitNfs, s.nroNfs, {}, {}});
        if (!a.mensagem.isEmpty())
            MostraMensagem(a.mensagem, QStringLiteral("E"));
        m_nota.rele();
        m_nota.marcaEmitida();
        accept();
        return;
    }
    // The layout and the supplier are checked before the write, so that a lack of either stops the
    // command while the packing list is still waiting.
    if (LayoutNota::arquivo().isEmpty())
        ErroNoCampo(MensagemLayoutNaoEncontrado(), campo);
    const int codFor = m_nota.cabecalho().value(QStringLiteral("CODFOR")).toInt();
    const auto fornecedor = Romaneio::LeFornecedor(codFor);
    if (!fornecedor || fornecedor->nomFor.isEmpty())
        ErroNoCampo(QStringLiteral("Fornecedor Informado para a Emissão da Nota Fiscal não Encontrado."), campo);
    if (aguarda) {
        // Nothing is written before the confirmation; the number, the split into physical notes
        // and "Concluido" go in one write.
        if (MostraMensagem(EmissaoNota::textoConfirmacao(s.atuEst, s.intFin), QStringLiteral("O")) != 1) {
            EdNroNfs->setFocus();
            return;
        }
        try {
            NotaRomaneio::Confirma(k, numero, s.lida);
        } catch (...) {
            Application::guard([this] {
                m_nota.rele();
                m_nota.edita();
            });
            EdNroNfs->setFocus();
            throw;
        }
        EdNroNfs->setEnabled(false);
        m_nota.rele();
    }
    MostraMensagem(QStringLiteral("Posicione Nota Fiscal e Pressione ENTER"), QStringLiteral("E"));
    // The marks are read before printing and handed to MarcaImpressa after the person's answer, so
    // it receives them as they stood before the print.
    const QVariantMap marcas = NotaRomaneio::LeMarcasImpressao(k);
    FonteNotaRomaneio fonte;
    // The note is already issued here. An error from this point on leaves the step open, and the
    // next run takes the print-only way.
    if (!fonte.carrega(k))
        ErroNoCampo(MensagemNotaNaoEncontrada());
    ImprimeNota(fonte, ConfiguracaoImpressaoNota::saida(), {}, std::make_unique<PreenchimentoRomaneio>(), this);
    if (MostraMensagem(QStringLiteral("Nota Impressa Corretamente"), QStringLiteral("O")) == 1) {
        NotaRomaneio::MarcaImpressa(k, marcas);
        m_nota.rele();
        m_nota.marcaEmitida();
        accept();
        return;
    }
    // The print was not confirmed: nothing is marked, and the focus on the button lets the person
    // print again.
    bcontinuar->setFocus();
}
