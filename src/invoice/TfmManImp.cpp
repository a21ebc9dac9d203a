#include "invoice/TfmManImp.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "controls/Mensagens.h"
#include "invoice/EmissaoComercial.h"
#include "notebase/EmissaoNota.h"
#include "invoice/TiposComerciais.h"
#include "notebase/print/ImpressaoNota.h"
#include "services/NFeUtil.h"
#include "platform/widgets/Application.h"

/// What the two issues show and do differently.
struct TfmManImp::Diferencas
{
    VarianteNota variante;
    bool titulo;            ///< the title "Documento Fiscal" and its rule
    const char *rotulo;     ///< of the number
    const char *dicaNumero; ///< hint of the number (none: nullptr)
    const char *foraDeSequencia; ///< the question, before the next number
    const char *proximo;         ///< ... and after it
    bool numeroNFeUsado;         ///< a number another NF-e of the company holds is refused
};

namespace {
const TextosVariante kImpVariantes[] = {
    {VarianteNota::Papel, "fmManImp", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManImp_NFE", "Notas Fiscais (Comercial) - Emissão"},
};

const TfmManImp::Diferencas kImpDiferencas[] = {
    {VarianteNota::Papel, true, "Próxima Nota Fiscal a Ser Emitida :", "Número do Documento Fiscal",
     "Nota Fiscal Informada Fora de Sequencia. Proxima ", ". Confirma ?", false},
    {VarianteNota::NFe, false, "Próxima nota fiscal a ser emitida:", nullptr,
     "Número de nota fiscal informado esta fora de sequência. Próximo ", ". Confirma ?", true},
};

const TfmManImp::Diferencas &impDiferencas(VarianteNota v)
{
    for (const TfmManImp::Diferencas &d : kImpDiferencas)
        if (d.variante == v)
            return d;
    throw std::logic_error("issue without its variant");
}

/// Some columns of a row read for the print, by name.
QVariantMap lidas(const RegistroNota &r, std::initializer_list<const char *> colunas)
{
    QVariantMap m;
    for (const char *c : colunas)
        m.insert(QLatin1String(c), r.valor(QLatin1String(c)));
    return m;
}
}

TfmManImp::TfmManImp(const ChaveNota &chave, QWidget *parent)
    : TfmManImp(CadeiaNota(tipoComercial(VarianteNota::Papel), chave), parent)
{
}

namespace {
const EmissaoComercial &emissaoDe(const CadeiaNota &cadeia)
{
    if (const auto *e = dynamic_cast<const EmissaoComercial *>(cadeia.tipo().emissao))
        return *e;
    throw std::logic_error("commercial issue form for a kind without a commercial issue");
}
}

bool EmissaoComercial::emite(const CadeiaNota &cadeia, QWidget *pai) const
{
    TfmManImp fm(cadeia, pai);
    fm.Executa();
    return fm.EmissaoConcluida;
}

void EmissaoImpressa::conclui(TfmManImp &fm, const EmissaoNota::Situacao &s, int numero, QWidget *campo) const
{
    fm.imprimeEConfirma(s, numero, campo);
}

void EmissaoParaEnvio::conclui(TfmManImp &fm, const EmissaoNota::Situacao &s, int numero, QWidget *campo) const
{
    fm.marcaParaEnvio(s, numero, campo);
}

TfmManImp::TfmManImp(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kImpVariantes, parent)
    , m_dif(&impDiferencas(cadeia.variante()))
    , m_emissao(&emissaoDe(cadeia))
    , m_chave(cadeia.chave())
{
    auto *lay = new QVBoxLayout(this);
    if (m_dif->titulo) {
        auto *titulo = new QLabel(QStringLiteral("Documento Fiscal"), this);
        QFont f = titulo->font();
        f.setBold(true);
        titulo->setFont(f);
        lay->addWidget(titulo);
        auto *regua = new QFrame(this);
        regua->setFrameShape(QFrame::HLine);
        lay->addWidget(regua);
    }
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QString::fromUtf8(m_dif->rotulo), this));
    EdNroNfs = new QLineEdit(this);
    EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
    EdNroNfs->setAlignment(Qt::AlignRight);
    if (m_dif->dicaNumero)
        EdNroNfs->setToolTip(QString::fromUtf8(m_dif->dicaNumero));
    EdNroNfs->setValidator(new QIntValidator(0, 999999999, EdNroNfs));
    linha->addWidget(EdNroNfs);
    lay->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar->setAutoDefault(false);
    bcontinuar->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(bretornar);
    botoes->addWidget(bcontinuar);
    lay->addLayout(botoes);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManImp::bretornarClick);
    // Wide enough for its caption to be read whole.
    setMinimumWidth(qMax(360, fontMetrics().horizontalAdvance(windowTitle()) + 180));
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManImp::bcontinuarClick);
    FormCreate();
}

void TfmManImp::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    Application::guard([this] { FormShow(); });
}

void TfmManImp::abreNumero(bool aberto)
{
    m_numeroAberto = aberto;
    EdNroNfs->setEnabled(aberto);
    EdNroNfs->setReadOnly(!aberto);
}

void TfmManImp::FormShow()
{
    abreNumero(false);
    const EmissaoNota::Situacao s = EmissaoNota::le(m_chave);
    if (s.sitFat == QLatin1String("Nao Concluido")) {
        // The number is proposed again on every showing: it is written only with "Faturado".
        abreNumero(true);
        EdNroNfs->setText(QString::number(qMax(0, s.proximo)));
    } else {
        EdNroNfs->setText(QString::number(s.nroNfs));
    }
    if (m_numeroAberto) {
        EdNroNfs->setFocus();
        EdNroNfs->selectAll();
    } else {
        bcontinuar->setFocus();
    }
}

void TfmManImp::bretornarClick()
{
    const EmissaoNota::Situacao s = EmissaoNota::le(m_chave);
    if (s.sitFat == QLatin1String("Faturado"))
        EmissaoConcluida = true;
    else if (s.sitFat == QLatin1String("Nao Concluido"))
        EmissaoNota::retiraNumero(m_chave, s.nroNfs);
    reject();
}

void TfmManImp::bcontinuarClick()
{
    try {
        confirmar();
    } catch (...) {
        if (m_numeroAberto)
            EdNroNfs->setFocus();
        throw;
    }
}

void TfmManImp::confirmar()
{
    QWidget *campo = m_numeroAberto ? EdNroNfs : nullptr;
    EmissaoNota::Situacao s = EmissaoNota::le(m_chave);
    const bool aberta = s.sitFat == QLatin1String("Nao Concluido");
    int numero = s.nroNfs;
    if (aberta) {
        // A number box that does not hold a whole number is said so, not taken as none.
        const QString texto = EdNroNfs->text().trimmed();
        bool inteiro = true;
        numero = texto.isEmpty() ? 0 : texto.toInt(&inteiro);
        if (!inteiro)
            ErroNoCampo(QStringLiteral("Número da Nota Fiscal Inválido: Informe um Número Inteiro."), EdNroNfs);
    }

    // 1. A number is required.
    if (numero < 1) {
        if (m_numeroAberto) {
            const int proximo = s.proximo;
            EdNroNfs->setText(QString::number(proximo));
            ErroNoCampo(QStringLiteral("Número da Nota Fiscal não Informado. Próximo No. ") + QString::number(proximo),
                        EdNroNfs);
        }
        return;
    }
    if (aberta) {
        // A number another NF-e of the note's company holds is refused, with the notes that hold it.
        if (m_dif->numeroNFeUsado) {
            const QList<TabelaNumeroNFe> tabelas = TiposNota::tabelasNumeroNFe();
            const QList<NotaUtilizada> notas = NotasComNumero(numero, m_chave.codEmp, tabelas);
            if (!notas.isEmpty())
                ErroNoCampo(TextoNumeroUtilizado(notas, tabelas), campo);
        }
        // 2. Out of sequence only when confirmed.
        const int proximo = s.proximo;
        if (numero != proximo) {
            const QString r = ConfirmaSimNao(QString::fromUtf8(m_dif->foraDeSequencia) + QString::number(proximo)
                                                 + QString::fromUtf8(m_dif->proximo),
                                             QStringLiteral("E"));
            if (r != QLatin1String("SIM")) {
                if (numero > proximo)
                    EdNroNfs->setText(QString::number(proximo));
                if (campo)
                    campo->setFocus();
                return;
            }
        }
    }
    m_emissao->conclui(*this, s, numero, campo);
}

bool TfmManImp::confirmaLancamentos(const EmissaoNota::Situacao &s)
{
    if (MostraMensagem(EmissaoNota::textoConfirmacao(s.atuEst, s.intFin), QStringLiteral("O")) == 1)
        return true;
    abreNumero(false);
    bcontinuar->setFocus();
    return false;
}

void TfmManImp::marcaParaEnvio(const EmissaoNota::Situacao &s, int numero, QWidget *)
{
    // Nothing of the note is written before the confirmation; a note found issued closes the chain.
    if (s.sitFat == QLatin1String("Nao Concluido")) {
        if (!confirmaLancamentos(s))
            return;
        // Guarded against the row as it was read for the checks.
        EmissaoNota::marcaParaEnvio(m_chave, numero, s.lida, m_cadeia.boletosRecusados());
        abreNumero(false);
    }
    EmissaoConcluida = true;
    accept();
}

void TfmManImp::imprimeEConfirma(const EmissaoNota::Situacao &s, int numero, QWidget *campo)
{
    const bool aberta = s.sitFat == QLatin1String("Nao Concluido");
    // 3. The layout of the form.
    if (LayoutNota::arquivo().isEmpty())
        ErroNoCampo(MensagemLayoutNaoEncontrado(), campo);
    // 5. The client.
    if (s.nomeCliente.isEmpty())
        ErroNoCampo(QStringLiteral("Cliente Informado para a Emissão da Nota Fiscal não Encontrado."), campo);
    // The sheets must fit the form before the note takes its number.
    FonteNotaBanco previa;
    if (aberta) {
        EmissaoNota::geraFolhas(m_chave, s);
        const QString naoCabe = previa.carrega(m_chave) ? VerificaNota(previa) : MensagemNotaNaoEncontrada();
        if (!naoCabe.isEmpty())
            ErroNoCampo(naoCabe, campo);
    }
    // 6. Confirmation; number, sheets and "Faturado" in one transaction.
    if (aberta) {
        if (!confirmaLancamentos(s))
            return;
        // Guarded against the row as the check read it.
        EmissaoNota::fatura(m_chave, numero, lidas(previa.cab, {"NRONFS", "FLGNFS", "SITFAT", "FLGIMP"}));
        abreNumero(false);
    }
    // 7-9. Print and its confirmation.
    MostraMensagem(QStringLiteral("Posicione Nota Fiscal e Pressione ENTER"), QStringLiteral("E"));
    // Numbered now: what the issue wrote is read again, the rest is as the check read it.
    FonteNotaBanco fonte = previa;
    if (!(aberta ? fonte.releNumerada(m_chave) : fonte.carrega(m_chave)))
        ErroNoCampo(MensagemNotaNaoEncontrada(), campo);
    ImprimeNota(fonte, ConfiguracaoImpressaoNota::saida(), {}, nullptr, this);
    if (MostraMensagem(QStringLiteral("Nota Impressa Corretamente"), QStringLiteral("O")) == 1) {
        // Guarded against the row the print was made from.
        EmissaoNota::marcaImpressa(m_chave, lidas(fonte.cab, {"FLGATU", "FLGIMP", "DATA_IMPRESSAO"}));
        EmissaoConcluida = true;
        accept();
    }
}
