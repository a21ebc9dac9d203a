#include "returns/TfmManDn2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "invoice/TfmManNt1.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucao.h"

namespace {
const TextosVariante kDn2Variantes[] = {
    {VarianteNota::Papel, "fmManDn2", "Devolução Completa"},
    {VarianteNota::NFe, "fmManDn2_NFE", "Notas fiscais (Comercial) - Emissão de nota fiscal de entrada"},
};

enum class Tipo { Texto, Valor, Documento };
constexpr int kPapel = 1, kNFe = 2, kAmbos = 3;

/// One box of the step: its group, caption, column, kind, whether it is only shown, and the
/// variants that have it.
struct CampoDn2
{
    int grupo;
    const char *rotulo;
    const char *coluna;
    Tipo tipo;
    bool somenteLeitura;
    int variantes;
};

const char *const kDn2Grupos[] = {"Operação", "Cálculo do imposto", "Transportador/Volumes transportados",
                                  "Endereço de faturamento", "Endereço de entrega"};

const CampoDn2 kDn2Campos[] = {
    {0, "Saida", "FLGSAI", Tipo::Texto, true, kAmbos},
    {0, "Entrada", "FLGENT", Tipo::Texto, true, kAmbos},
    {0, "CFOP 1 :", "CODCF1", Tipo::Texto, true, kAmbos},
    {0, "CFOP 2 :", "CODCF2", Tipo::Texto, true, kAmbos},
    {0, "Nat. Operação :", "DESNAT", Tipo::Texto, false, kAmbos},
    {0, "Inscr. do Sub. Trib.:", "INSSUB", Tipo::Texto, false, kAmbos},
    {1, "Valor do Frete :", "TOTFRT", Tipo::Valor, false, kAmbos},
    {1, "Valor do Seguro :", "TOTSEG", Tipo::Valor, false, kAmbos},
    {1, "Outras Despesas Acessórias :", "TOTDES", Tipo::Valor, false, kAmbos},
    {2, "Transportadora:", "CODTRA", Tipo::Texto, false, kNFe},
    {2, "Nome/Razão Social :", "NOMTRA", Tipo::Texto, false, kAmbos},
    {2, "C.N.P.J :", "CGCTRA", Tipo::Documento, false, kAmbos},
    {2, "Inscrição Estadual :", "INSTRA", Tipo::Texto, false, kAmbos},
    {2, "Endereço:", "TENTRA", Tipo::Texto, false, kAmbos},
    {2, "", "ENDTRA", Tipo::Texto, false, kAmbos},
    {2, "No :", "NUMTRA", Tipo::Texto, false, kAmbos},
    {2, "Complemento:", "REFTRA", Tipo::Texto, false, kNFe},
    {2, "Bairro :", "BAITRA", Tipo::Texto, false, kAmbos},
    {2, "Cidade :", "CIDTRA", Tipo::Texto, false, kAmbos},
    {2, "UF :", "UFETRA", Tipo::Texto, false, kAmbos},
    {2, "Cep :", "CEPTRA", Tipo::Texto, false, kAmbos},
    {2, "UF (NFe):", "ID_TRAUFE", Tipo::Texto, true, kNFe},
    {2, "Município (NFe):", "ID_TRACIE", Tipo::Texto, false, kNFe},
    {2, "Placa :", "PLCTRA", Tipo::Texto, false, kAmbos},
    {2, "UF :", "UFEPLC", Tipo::Texto, false, kAmbos},
    {2, "Frete :", "TIPFRT", Tipo::Texto, true, kAmbos},
    {2, "Quantidade Volumes :", "QTDVOL", Tipo::Texto, false, kPapel},
    {2, "Total de volumes:", "ALTVOL", Tipo::Texto, false, kNFe},
    {2, "Número :", "NRODEV", Tipo::Texto, false, kAmbos},
    {2, "Especie:", "ESPDEV", Tipo::Texto, false, kAmbos},
    {2, "Marca :", "MARDEV", Tipo::Texto, false, kAmbos},
    {2, "Peso Bruto :", "INFBRT", Tipo::Valor, false, kAmbos},
    {2, "Peso Liquido :", "INFLIQ", Tipo::Valor, false, kAmbos},
    {3, "Endereço:", "TEFCLI", Tipo::Texto, false, kNFe},
    {3, "", "ENFCLI", Tipo::Texto, false, kNFe},
    {3, "No:", "NRFCLI", Tipo::Texto, false, kNFe},
    {3, "Complemento:", "RFFCLI", Tipo::Texto, false, kNFe},
    {3, "Bairro:", "BAFCLI", Tipo::Texto, false, kNFe},
    {3, "Cidade:", "CIFCLI", Tipo::Texto, false, kNFe},
    {3, "UF:", "UFFCLI", Tipo::Texto, false, kNFe},
    {3, "Cep:", "CEFCLI", Tipo::Texto, false, kNFe},
    {3, "UF (NFe):", "ID_FINUFF", Tipo::Texto, true, kNFe},
    {3, "Município (NFe):", "ID_FINCIF", Tipo::Texto, false, kNFe},
    {4, "Razão Social :", "NOMENT", Tipo::Texto, false, kPapel},
    {4, "Endereço:", "TENCLI", Tipo::Texto, false, kAmbos},
    {4, "", "ENDCLI", Tipo::Texto, false, kAmbos},
    {4, "No :", "NUMCLI", Tipo::Texto, false, kAmbos},
    {4, "Complemento:", "REFCLI", Tipo::Texto, false, kNFe},
    {4, "C.N.P.J :", "CGECLI", Tipo::Documento, false, kAmbos},
    {4, "Inscrição Estadual :", "INECLI", Tipo::Texto, false, kAmbos},
    {4, "Bairro :", "BAICLI", Tipo::Texto, false, kAmbos},
    {4, "Cidade :", "CIDCLI", Tipo::Texto, false, kAmbos},
    {4, "UF :", "UFECLI", Tipo::Texto, false, kAmbos},
    {4, "Cep :", "CEPCLI", Tipo::Texto, false, kAmbos},
    {4, "UF (NFe):", "ID_FINUFE", Tipo::Texto, true, kNFe},
    {4, "Município (NFe):", "ID_FINCIE", Tipo::Texto, false, kNFe},
};

/// The texts written back trimmed.
const char *const kDn2Aparados[] = {"DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "REFTRA",
                                    "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "NRODEV", "ESPDEV", "MARDEV",
                                    "PLCTRA", "UFEPLC", "TEFCLI", "ENFCLI", "RFFCLI", "NRFCLI", "BAFCLI", "CIFCLI",
                                    "UFFCLI", "CEFCLI", "TENCLI", "ENDCLI", "REFCLI", "NUMCLI", "CGECLI", "INECLI",
                                    "BAICLI", "CIDCLI", "UFECLI", "CEPCLI", "NOMENT"};

/// The state box, its state id and its city id of each NF-e address.
struct EnderecoDn2
{
    const char *uf;
    const char *idUf;
    const char *idCidade;
};
const EnderecoDn2 kDn2Enderecos[] = {
    {"UFETRA", "ID_TRAUFE", "ID_TRACIE"}, {"UFFCLI", "ID_FINUFF", "ID_FINCIF"}, {"UFECLI", "ID_FINUFE", "ID_FINCIE"}};

int dn2IdUf(const QString &uf)
{
    return Database::scalar(QStringLiteral("select ID_FINUFE from FinUfe where SIGUFE = :U"), {{QStringLiteral("U"), uf}})
        .toInt();
}
} // namespace

TfmManDn2::TfmManDn2(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kDn2Variantes, parent)
    , m_nota(*cadeia.nota())
{
    const int variante = cadeia.variante() == VarianteNota::Papel ? kPapel : kNFe;
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(16);
    l->addWidget(cab);
    QGridLayout *grades[std::size(kDn2Grupos)] = {};
    int linhas[std::size(kDn2Grupos)] = {};
    QWidget *anterior = nullptr;
    for (const CampoDn2 &c : kDn2Campos) {
        if (!(c.variantes & variante))
            continue;
        if (!grades[c.grupo]) {
            auto *gb = new QGroupBox(QString::fromUtf8(kDn2Grupos[c.grupo]), this);
            grades[c.grupo] = new QGridLayout(gb);
            l->addWidget(gb);
        }
        QLineEdit *ed = nullptr;
        if (c.tipo == Tipo::Valor)
            ed = new TdxDBColorCurrencyEdit(this);
        else if (c.tipo == Tipo::Documento)
            ed = new EdDocumento(this);
        else
            ed = new TdxDBColorEdit(this);
        const QString coluna = QLatin1String(c.coluna);
        ed->setObjectName(QStringLiteral("Ed") + coluna.left(1) + coluna.mid(1).toLower());
        ed->setReadOnly(c.somenteLeitura);
        ed->setEnabled(!c.somenteLeitura);
        if (c.tipo == Tipo::Texto && !c.somenteLeitura)
            connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &t) {
                if (t != t.toUpper()) {
                    const int pos = ed->cursorPosition();
                    ed->setText(t.toUpper());
                    ed->setCursorPosition(pos);
                }
            });
        bindField(ed, m_nota.fonteCabecalho(), coluna);
        const Field *f = m_nota.cabecalho().findField(coluna);
        if (c.tipo == Tipo::Texto && f && f->size() > 0)
            ed->setMaxLength(f->size());
        QGridLayout *g = grades[c.grupo];
        const int n = linhas[c.grupo]++;
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), this), n / 3, (n % 3) * 2);
        g->addWidget(ed, n / 3, (n % 3) * 2 + 1);
        m_caixas.insert(coluna, ed);
        if (!c.somenteLeitura) {
            if (anterior)
                setTabOrder(anterior, ed);
            anterior = ed;
        }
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
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManDn2::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManDn2::bRetornarClick);
    for (const char *doc : {"CGCTRA", "CGECLI"})
        connectGuarded(caixa(QLatin1String(doc)), &QLineEdit::editingFinished, this,
                       [this, doc] { mascaraDocumento(QLatin1String(doc)); });
    if (variante == kNFe) {
        for (const EnderecoDn2 &e : kDn2Enderecos)
            connectGuarded(caixa(QLatin1String(e.uf)), &QLineEdit::editingFinished, this,
                           [this, uf = e.uf] { EdUfeExit(QLatin1String(uf)); });
        connectGuarded(caixa(QStringLiteral("CODTRA")), &QLineEdit::editingFinished, this, &TfmManDn2::EdCodTraExit);
    }
    FormCreate();
}

void TfmManDn2::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManDn2::FormShow()
{
    Query &dev = m_nota.cabecalho();
    m_nota.edita();
    if (m_cadeia.variante() == VarianteNota::NFe) {
        for (const EnderecoDn2 &e : kDn2Enderecos) {
            const QString uf = dev.field(QLatin1String(e.uf)).asString().trimmed();
            m_lembrados.insert(QLatin1String(e.uf), uf);
            if (!uf.isEmpty() && dev.value(QLatin1String(e.idUf)).toInt() == 0) {
                const int id = dn2IdUf(uf);
                dev.setValue(QLatin1String(e.idUf), id > 0 ? QVariant(id) : QVariant());
            }
        }
        m_lembrados.insert(QStringLiteral("CODTRA"), dev.value(QStringLiteral("CODTRA")));
        // Weights not typed take the computed ones.
        for (const auto &[informado, calculado] : {std::pair{"INFBRT", "TOTBRT"}, std::pair{"INFLIQ", "TOTLIQ"}})
            if (dev.field(QLatin1String(informado)).asDecimal().isZero()
                && !dev.field(QLatin1String(calculado)).asDecimal().isZero())
                dev.setValue(QLatin1String(informado), dev.value(QLatin1String(calculado)));
        // The most frequent CFOPs of the items.
        QSqlQuery q = Database::exec(QStringLiteral("select CODCFO, count(*) from FatDv2 where ")
                                         + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"))
                                         + QStringLiteral(" group by CODCFO order by 2 desc, 1 rows 3"),
                                     RegistroDevolucao::parametros(m_nota.chaveNota()));
        QStringList ranking;
        while (q.next())
            ranking << Database::cleaned(q.value(0)).toString().trimmed();
        QString cf1 = dev.field(QStringLiteral("CODCF1")).asString().trimmed();
        QString cf2 = dev.field(QStringLiteral("CODCF2")).asString().trimmed();
        TfmManNt1::CfopsNFe(ranking, cf1, cf2);
        if (cf1 != dev.field(QStringLiteral("CODCF1")).asString().trimmed())
            dev.setValue(QStringLiteral("CODCF1"), cf1);
        if (cf2 != dev.field(QStringLiteral("CODCF2")).asString().trimmed())
            dev.setValue(QStringLiteral("CODCF2"), cf2);
    }
    for (const char *doc : {"CGCTRA", "CGECLI"})
        mascaraDocumento(QLatin1String(doc));
    caixa(QStringLiteral("DESNAT"))->setFocus();
}

void TfmManDn2::mascaraDocumento(const QString &coluna)
{
    auto *ed = qobject_cast<EdDocumento *>(caixa(coluna));
    if (!ed)
        return;
    const QString v = ed->documento().trimmed();
    if (v.isEmpty())
        ed->setMascara(QString());
    else if (coluna == QLatin1String("CGCTRA") || v.size() >= 12)
        ed->setMascara(EdDocumento::mascaraCnpj());
    else
        ed->setMascara(EdDocumento::mascaraCpf());
}

void TfmManDn2::EdUfeExit(const QString &colunaUf)
{
    Query &dev = m_nota.cabecalho();
    const QString uf = caixa(colunaUf)->text().trimmed();
    if (uf == m_lembrados.value(colunaUf).toString())
        return;
    m_lembrados.insert(colunaUf, uf);
    for (const EnderecoDn2 &e : kDn2Enderecos) {
        if (colunaUf != QLatin1String(e.uf))
            continue;
        m_nota.edita();
        dev.setValue(QLatin1String(e.idCidade), QVariant());
        const int id = uf.isEmpty() ? 0 : dn2IdUf(uf);
        dev.setValue(QLatin1String(e.idUf), id > 0 ? QVariant(id) : QVariant());
    }
}

void TfmManDn2::EdCodTraExit()
{
    Query &dev = m_nota.cabecalho();
    const int codigo = caixa(QStringLiteral("CODTRA"))->text().trimmed().toInt();
    if (codigo == m_lembrados.value(QStringLiteral("CODTRA")).toInt())
        return;
    m_lembrados.insert(QStringLiteral("CODTRA"), codigo);
    static const char *const colunas[] = {"NOMTRA", "CGCTRA", "INSTRA", "TENTRA", "ENDTRA", "REFTRA",
                                          "BAITRA", "CIDTRA", "SIGUFE", "CEPTRA"};
    QSqlQuery q;
    bool achou = false;
    if (codigo > 0) {
        q = Database::exec(QStringLiteral("select NOMTRA, CGCTRA, INSTRA, TENTRA, ENDTRA, REFTRA, BAITRA, CIDTRA, SIGUFE,"
                                          " CEPTRA from FinTra where CODTRA = :C"),
                           {{QStringLiteral("C"), codigo}});
        achou = q.next();
        if (!achou)
            ErroNoCampo(QStringLiteral("Transportadora %1 não Cadastrada.").arg(codigo), caixa(QStringLiteral("CODTRA")));
    }
    m_nota.edita();
    for (int i = 0; i < int(std::size(colunas)); ++i) {
        const QString coluna = i == 8 ? QStringLiteral("UFETRA") : QLatin1String(colunas[i]);
        QString v = achou ? Database::cleaned(q.value(i)).toString().trimmed() : QString();
        const Field &f = dev.field(coluna);
        if (f.size() > 0)
            v.truncate(f.size());
        if (f.asString() != v)
            dev.setValue(coluna, v);
    }
    EdUfeExit(QStringLiteral("UFETRA"));
    mascaraDocumento(QStringLiteral("CGCTRA"));
}

void TfmManDn2::bcontinuarClick()
{
    Query &dev = m_nota.cabecalho();
    if (QWidget *w = focusWidget())
        w->clearFocus();
    dev.updateRecord();
    if (m_cadeia.variante() == VarianteNota::NFe) {
        QVariantMap colunas;
        for (const char *c : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA", "ID_TRAUFE",
                              "ID_TRACIE", "ID_FINUFF", "ID_FINCIF", "ID_FINUFE", "ID_FINCIE"})
            colunas.insert(QLatin1String(c), dev.value(QLatin1String(c)));
        const QString falta = EntradaDevolucao::confereEnderecosNFe(colunas);
        if (!falta.isEmpty()) {
            QLineEdit *foco = caixa(falta);
            if (foco && foco->isReadOnly()) // a state id is corrected through its state
                foco = caixa(falta == QLatin1String("ID_TRAUFE")   ? QStringLiteral("UFETRA")
                             : falta == QLatin1String("ID_FINUFF") ? QStringLiteral("UFFCLI")
                                                                   : QStringLiteral("UFECLI"));
            ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), foco);
        }
    }
    m_nota.grava(kDn2Aparados, caixa(QStringLiteral("DESNAT")));
    m_nota.mostraTotais();
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    m_nota.rele();
    m_nota.edita();
    caixa(QStringLiteral("DESNAT"))->setFocus();
}

void TfmManDn2::done(int r)
{
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
