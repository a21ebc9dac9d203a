#include "invoice/TfmManNt1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "invoice/NotaEmEmissao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "services/Funcoes.h"

namespace {
/// The columns that F12 writes back trimmed, in this order.
const char *const kNt1Aparados[] = {"CODCF1", "CODCF2", "DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA",
                                    "TENTRA", "ENDTRA", "NUMTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA",
                                    "NROFAT", "PLCTRA", "UFEPLC", "NOMENT", "TENCLI", "ENDCLI", "NUMCLI",
                                    "CGECLI", "INECLI", "BAICLI", "CIDCLI", "UFECLI", "CEPCLI"};

const TextosVariante kNt1Variantes[] = {
    {VarianteNota::Papel, "fmManNt1", "Emissão de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNt1_NFE", "Notas fiscais (Comercial)"},
};

QLabel *nt1Titulo(const QString &texto, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}

// ---------------------------------------------------------------- EdDocumento

EdDocumento::EdDocumento(QWidget *parent) : TdxDBColorEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &EdDocumento::documentoEditado);
}

QString EdDocumento::mascaraCpf() { return QStringLiteral("000.000.000-00; "); }
QString EdDocumento::mascaraCnpj() { return QStringLiteral("00.000.000/0000-00; "); }

QString EdDocumento::documento() const
{
    // The literals of a mask are not stored.
    return inputMask().isEmpty() ? text() : SoNumeros(text());
}

void EdDocumento::setDocumento(const QString &valor) { setText(inputMask().isEmpty() ? valor : SoNumeros(valor)); }

void EdDocumento::setMascara(const QString &mascara)
{
    if (mascara == inputMask())
        return;
    const QString valor = documento();
    setInputMask(mascara);
    setDocumento(valor);
}

// ---------------------------------------------------------------- TfmManNt1

TfmManNt1::TfmManNt1(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNt1Variantes, parent)
    , m_nota(*cadeia.nota())
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    DataSource *ds = m_nota.fonteCabecalho();
    Query *fat = &m_nota.cabecalho();

    auto *lay = new QVBoxLayout(this);
    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    lay->addWidget(PaintBox);

    QGridLayout *grade = nullptr;
    int linha = 0, coluna = 0;
    auto secao = [&](const QString &titulo) {
        lay->addWidget(nt1Titulo(titulo, this));
        grade = new QGridLayout;
        lay->addLayout(grade);
        linha = 0;
        coluna = 0;
    };
    auto proximaLinha = [&] {
        ++linha;
        coluna = 0;
    };
    // One control bound to its column, with its label, in focus order.
    // Long texts (names, streets, the nature of the operation) take several columns.
    auto liga = [&](auto *ed, const char *nome, const char *campo, const QString &rotulo, bool editavel, int colunas = 1) {
        ed->setObjectName(QLatin1String(nome));
        grade->addWidget(new QLabel(rotulo, this), linha, coluna++);
        grade->addWidget(ed, linha, coluna, 1, colunas);
        coluna += colunas;
        FieldBinding *b = bindField(ed, ds, QLatin1String(campo));
        if (!editavel) {
            b->setReadOnly(true);
            ed->setFocusPolicy(Qt::NoFocus);
        }
        return ed;
    };
    auto texto = [&](const char *nome, const char *campo, const QString &rotulo, bool editavel = true, int colunas = 1) {
        auto *ed = new TdxDBColorEdit(this);
        ed->setValidator(ValidadorMaiusculas(ed));
        if (const Field *f = fat->findField(QLatin1String(campo)); f && f->isText() && f->size() > 0)
            ed->setMaxLength(f->size());
        return liga(ed, nome, campo, rotulo, editavel, colunas);
    };
    auto valor = [&](const char *nome, const char *campo, const QString &rotulo) {
        auto *ed = new TdxDBColorCurrencyEdit(this);
        ed->setDecimals(2);
        ed->setAlignment(Qt::AlignRight);
        return liga(ed, nome, campo, rotulo, true);
    };
    auto documento = [&](const char *nome, const char *campo, const QString &rotulo) {
        auto *ed = new EdDocumento(this);
        ed->installEventFilter(this);
        return liga(ed, nome, campo, rotulo, true);
    };

    secao(QStringLiteral("Nota Fiscal "));
    EdFlgSai = texto("EdFlgSai", "FLGSAI", QStringLiteral("Saida"), false);
    EdFlgEnt = texto("EdFlgEnt", "FLGENT", QStringLiteral("Entrada"), false);
    EdCodCf1 = texto("EdCodCf1", "CODCF1", QStringLiteral("CFOP 1 :"), false);
    EdCodCf2 = texto("EdCodCf2", "CODCF2", QStringLiteral("CFOP 2 :"), false);
    proximaLinha();
    EdDesNat = texto("EdDesNat", "DESNAT", QStringLiteral("Nat. Operação :"), true, 3);
    EdInsSub = texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do Sub. Trib.:"));

    secao(QStringLiteral("Cálculo do Imposto"));
    EdTotFrt = valor("EdTotFrt", "TOTFRT", QStringLiteral("Valor do Frete :"));
    EdTotSeg = valor("EdTotSeg", "TOTSEG", QStringLiteral("Valor do Seguro :"));
    EdTotDes = valor("EdTotDes", "TOTDES", QStringLiteral("Outras Despesas Acessórias :"));

    secao(QStringLiteral("Transportador/Volumes Transportados"));
    EdNomTra = texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão Social :"), true, 3);
    EdCgcTra = documento("EdCgcTra", "CGCTRA", QStringLiteral("C.N.P.J :"));
    EdInsTra = texto("EdInsTra", "INSTRA", QStringLiteral("Inscrição Estadual :"));
    proximaLinha();
    EdTenTra = texto("EdTenTra", "TENTRA", QStringLiteral("Endereço:"));
    EdEndTra = texto("EdEndTra", "ENDTRA", QStringLiteral("Endereço:"), true, 3);
    EdNumTra = texto("EdNumTra", "NUMTRA", QStringLiteral("No :"));
    proximaLinha();
    EdBaiTra = texto("EdBaiTra", "BAITRA", QStringLiteral("Bairro :"));
    EdCidTra = texto("EdCidTra", "CIDTRA", QStringLiteral("Cidade :"));
    EdUfeTra = texto("EdUfeTra", "UFETRA", QStringLiteral("UF :"));
    EdCepTra = texto("EdCepTra", "CEPTRA", QStringLiteral("Cep :"));
    proximaLinha();
    EdNroFat = texto("EdNroFat", "NROFAT", QStringLiteral("Número :"));
    EdPlcTra = texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa :"));
    EdUfePlc = texto("EdUfePlc", "UFEPLC", QStringLiteral("UF :"));
    EdTipFrt = texto("EdTipFrt", "TIPFRT", QStringLiteral("Frete :"), false);
    proximaLinha();
    EdAltVol = texto("EdAltVol", "ALTVOL", QStringLiteral("Quantidade Volumes :"));
    EdAltVol->setValidator(new QIntValidator(0, 999999, EdAltVol));
    EdAltVol->setAlignment(Qt::AlignRight);
    EdEspFat = texto("EdEspFat", "ESPFAT", QStringLiteral("Especie:"));
    EdMarFat = texto("EdMarFat", "MARFAT", QStringLiteral("Marca :"));
    proximaLinha();
    EdInfBrt = valor("EdInfBrt", "INFBRT", QStringLiteral("Peso Bruto :"));
    EdInfLiq = valor("EdInfLiq", "INFLIQ", QStringLiteral("Peso Liquido :"));

    secao(QStringLiteral("Informações para Entrega"));
    EdNomEnt = texto("EdNomEnt", "NOMENT", QStringLiteral("Razão Social :"), true, 5);
    proximaLinha();
    EdTenCli = texto("EdTenCli", "TENCLI", QStringLiteral("Endereço:"));
    EdEndCli = texto("EdEndCli", "ENDCLI", QStringLiteral("Endereço:"), true, 3);
    EdNumCli = texto("EdNumCli", "NUMCLI", QStringLiteral("No :"));
    proximaLinha();
    EdCgeCli = documento("EdCgeCli", "CGECLI", QStringLiteral("C.N.P.J :"));
    EdIneCli = texto("EdIneCli", "INECLI", QStringLiteral("Inscrição Estadual :"));
    proximaLinha();
    EdBaiCli = texto("EdBaiCli", "BAICLI", QStringLiteral("Bairro :"));
    EdCidCli = texto("EdCidCli", "CIDCLI", QStringLiteral("Cidade :"));
    EdUfeCli = texto("EdUfeCli", "UFECLI", QStringLiteral("UF :"));
    EdCepCli = texto("EdCepCli", "CEPCLI", QStringLiteral("Cep :"));

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bcontinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bcontinuar->setToolTip(QStringLiteral("Continuar avançando para Emissão da Nota Fiscal"));
    bretornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    bretornar->setToolTip(QStringLiteral("Retornar a Tela Anterior"));
    for (QPushButton *b : {bcontinuar, bretornar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManNt1::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManNt1::bRetornarClick);

    FormCreate();
    m_nota.edita();
}

void TfmManNt1::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

QStringList TfmManNt1::CfopsMaisFrequentes(int codEmp, const QDate &dteRes, int numRes, int seqLib, int seqFat)
{
    // The CFOPs of equal counts come in the order of their codes.
    QSqlQuery q = Database::exec(
        QStringLiteral("select CODCFO, count(*) from FatPe2 where CODEMP = :CodEmp and DTERES = :DteRes"
                       " and NUMRES = :NumRes and SEQLIB = :SeqLib and SEQFAT = :SeqFat"
                       " group by CODCFO order by 2 desc, 1 rows 2"),
        {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("DteRes"), dteRes}, {QStringLiteral("NumRes"), numRes},
         {QStringLiteral("SeqLib"), seqLib}, {QStringLiteral("SeqFat"), seqFat}});
    QStringList r;
    while (q.next())
        r << Database::cleaned(q.value(0)).toString().trimmed();
    return r;
}

QString TfmManNt1::ObservacaoComIcms(const QString &obsFat, const Decimal &totIcm)
{
    const QString marca = QStringLiteral("##TOTICM##");
    const qsizetype p = obsFat.indexOf(marca);
    if (p < 0)
        return obsFat;
    // Every character of the text stays; a blank keeps the amount apart from a word that
    // follows the marker at once.
    const QString resto = obsFat.mid(p + marca.size());
    return obsFat.left(p) + PreencheEspacos(formatNumber(totIcm, QStringLiteral("###,###,##0.00")), 15)
        + (resto.isEmpty() || resto.startsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" ")) + resto;
}

void TfmManNt1::FormShow()
{
    Query &fat = m_nota.cabecalho();
    if (!fat.isActive() || fat.isEmpty())
        return;
    m_nota.edita();
    // Weights and volumes start from what the database worked out.
    const struct { const char *informado, *calculado; } pesos[] = {
        {"INFBRT", "TOTBRT"}, {"INFLIQ", "TOTLIQ"}, {"ALTVOL", "TOTVOL"}};
    for (const auto &p : pesos)
        if (fat.field(QLatin1String(p.informado)).asDecimal().isZero()
            && !fat.field(QLatin1String(p.calculado)).asDecimal().isZero())
            fat.setValue(QLatin1String(p.informado), fat.value(QLatin1String(p.calculado)));

    // The most and the second most frequent item CFOP; the second stays as it was when all
    // items share one.
    const QStringList cfops = CfopsMaisFrequentes(fat.value(QStringLiteral("CODEMP")).toInt(),
                                                  fat.value(QStringLiteral("DTERES")).toDate(),
                                                  fat.value(QStringLiteral("NUMRES")).toInt(),
                                                  fat.value(QStringLiteral("SEQLIB")).toInt(),
                                                  fat.value(QStringLiteral("SEQFAT")).toInt());
    const QString cf1 = cfops.value(0);
    if (fat.field(QStringLiteral("CODCF1")).asString() != cf1)
        fat.setValue(QStringLiteral("CODCF1"), cf1);
    // A second CFOP only when the items have one: a note of one CFOP prints no other.
    const QString cf2 = cfops.size() > 1 && cfops.at(1) != cf1 ? cfops.at(1) : QString();
    if (fat.field(QStringLiteral("CODCF2")).asString() != cf2)
        fat.setValue(QStringLiteral("CODCF2"), cf2);

    EdCgeCliExit();
    EdCgcTraExit();

    // The amount is wider than the marker: an observation near the column's width would not
    // hold it, and is left as typed, marker included, for the person to shorten.
    Field &obsFat = fat.field(QStringLiteral("OBSFAT"));
    const QString obs = obsFat.asString();
    const QString comIcms = ObservacaoComIcms(obs, fat.field(QStringLiteral("TOTICM")).asDecimal());
    if (obsFat.size() > 0 && comIcms.size() > obsFat.size())
        MostraMensagem(QStringLiteral("A Observação da Nota Fiscal com o Valor do ICMS Passa de %1 Caracteres. "
                                      "A Marca ##TOTICM## foi Mantida: Reduza o Texto da Observação.")
                           .arg(obsFat.size()),
                       QStringLiteral("E"));
    else if (comIcms != obs)
        fat.setValue(QStringLiteral("OBSFAT"), comIcms);
    EdDesNat->setFocus();
}

void TfmManNt1::EdCgeCliExit()
{
    const QString v = EdCgeCli->documento().trimmed();
    EdCgeCli->setMascara(v.isEmpty() ? QString() : v.size() < 12 ? EdDocumento::mascaraCpf() : EdDocumento::mascaraCnpj());
}

void TfmManNt1::EdCgcTraExit()
{
    EdCgcTra->setMascara(EdCgcTra->documento().trimmed().isEmpty() ? QString() : EdDocumento::mascaraCnpj());
}

bool TfmManNt1::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdCgeCli || o == EdCgcTra) {
        auto *ed = static_cast<EdDocumento *>(o);
        if (e->type() == QEvent::FocusOut) {
            // What was typed reaches the column before the mask is chosen again.
            if (FieldBinding *b = FieldBinding::of(ed))
                Application::guard([b] { b->updateRecord(); });
            if (o == EdCgeCli)
                EdCgeCliExit();
            else
                EdCgcTraExit();
        } else if (o == EdCgeCli && !ed->mascara().isEmpty()
                   && (e->type() == QEvent::MouseButtonPress
                       || (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(e)->text().isEmpty()
                           && static_cast<QKeyEvent *>(e)->text().at(0).isPrint()))) {
            // Typing in the box or clicking it frees it of its mask until it is left.
            ed->setMascara(QString());
        }
    }
    return TfmPassoNota::eventFilter(o, e);
}

void TfmManNt1::bcontinuarClick()
{
    m_nota.grava(kNt1Aparados, EdDesNat);
    // The columns the database works out were read back with the row.
    m_nota.mostraTotais();
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    m_nota.edita();
    EdDesNat->setFocus();
}

void TfmManNt1::bRetornarClick() { reject(); }

TfmManNt1::~TfmManNt1()
{
    // The document boxes lose the focus while the form goes: it no longer hears them.
    EdCgeCli->removeEventFilter(this);
    EdCgcTra->removeEventFilter(this);
}

void TfmManNt1::done(int r)
{
    // What was typed since the last save is dropped.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
