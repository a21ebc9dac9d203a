#include "rma/TfmManRo3.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThEditAlfa.h"
#include "invoice/TfmManNt1.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FieldBinding.h"
#include "rma/NotaRomaneio.h"

namespace {
const TextosVariante kRo3Variantes[] = {
    {VarianteNota::Papel, "fmManRo3", "Emissão de Nota Fiscal (Romaneio)"},
    {VarianteNota::NFe, "fmManRo3", "Emissão de Nota Fiscal (Romaneio)"},
};

/// The texts trimmed before the save.
const char *const kRo3Aparados[] = {"DESNAT", "INSSUB", "NOMTRA", "CGCTRA", "INSTRA", "ENDTRA", "NUMTRA", "BAITRA",
                                    "CIDTRA", "UFETRA", "CEPTRA", "NOMENT", "CGCFOR", "INSFOR", "ENDFOR", "NUMFOR",
                                    "BAIFOR", "CIDFOR", "UFEFOR", "CEPFOR"};

/// One section's grid and the helpers that bind a box with its label, in focus order.
struct MontadorRo3
{
    QWidget *form;
    QVBoxLayout *lay;
    DataSource *ds;
    Query *cab;
    QGridLayout *grade = nullptr;
    int linha = 0, coluna = 0;

    void secao(const QString &titulo)
    {
        auto *t = new QLabel(titulo, form);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        lay->addWidget(t);
        grade = new QGridLayout;
        grade->setVerticalSpacing(2);
        lay->addLayout(grade);
        linha = 0;
        coluna = 0;
    }
    void proximaLinha()
    {
        ++linha;
        coluna = 0;
    }
    template <typename T> T *liga(T *ed, const char *nome, const char *campo, const QString &rotulo, bool editavel, int colunas = 1)
    {
        ed->setObjectName(QLatin1String(nome));
        grade->addWidget(new QLabel(rotulo, form), linha, coluna++);
        grade->addWidget(ed, linha, coluna, 1, colunas);
        coluna += colunas;
        FieldBinding *b = bindField(ed, ds, QLatin1String(campo));
        if (!editavel) {
            b->setReadOnly(true);
            ed->setFocusPolicy(Qt::NoFocus);
        }
        return ed;
    }
    TdxDBColorEdit *texto(const char *nome, const char *campo, const QString &rotulo, bool editavel = true, int colunas = 1)
    {
        auto *ed = new TdxDBColorEdit(form);
        ed->setValidator(ValidadorMaiusculas(ed));
        if (const Field *f = cab->findField(QLatin1String(campo)); f && f->isText() && f->size() > 0)
            ed->setMaxLength(f->size());
        return liga(ed, nome, campo, rotulo, editavel, colunas);
    }
    TdxDBColorCurrencyEdit *valor(const char *nome, const char *campo, const QString &rotulo)
    {
        auto *ed = new TdxDBColorCurrencyEdit(form);
        ed->setDecimals(2);
        ed->setAlignment(Qt::AlignRight);
        ed->setAllowNegative(false);
        return liga(ed, nome, campo, rotulo, true);
    }
    EdDocumento *documento(const char *nome, const char *campo, const QString &rotulo)
    {
        auto *ed = new EdDocumento(form);
        ed->installEventFilter(form);
        return liga(ed, nome, campo, rotulo, true);
    }
};
} // namespace

TfmManRo3::TfmManRo3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kRo3Variantes, parent), m_nota(*cadeia.nota())
{
    auto *lay = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setMinimumHeight(8);
    lay->addWidget(cab);
    MontadorRo3 m{this, lay, m_nota.fonteCabecalho(), &m_nota.cabecalho()};
    m.secao(QStringLiteral("Nota Fiscal "));
    EdFlgSai = m.texto("EdFlgSai", "FLGSAI", QStringLiteral("Saida"), false);
    EdFlgEnt = m.texto("EdFlgEnt", "FLGENT", QStringLiteral("Entrada"), false);
    EdCodCf1 = m.texto("EdCodCf1", "CODCF1", QStringLiteral("CFOP 1 :"));
    EdCodCf2 = m.texto("EdCodCf2", "CODCF2", QStringLiteral("CFOP 2 :"), false);
    m.proximaLinha();
    EdDesNat = m.texto("EdDesNat", "DESNAT", QStringLiteral("Nat. Operação :"), true, 3);
    EdInsSub = m.texto("EdInsSub", "INSSUB", QStringLiteral("Inscr. do Sub. Trib.:"));

    m.secao(QStringLiteral("Cálculo do Imposto"));
    EdTotFrt = m.valor("EdTotFrt", "TOTFRT", QStringLiteral("Valor do Frete :"));
    EdTotSeg = m.valor("EdTotSeg", "TOTSEG", QStringLiteral("Valor do Seguro :"));
    EdTotDes = m.valor("EdTotDes", "TOTDES", QStringLiteral("Outras Despesas Acessórias :"));

    m.secao(QStringLiteral("Transportador/Volumes Transportados"));
    EdNomTra = m.texto("EdNomTra", "NOMTRA", QStringLiteral("Nome/Razão Social :"), true, 3);
    EdCgcTra = m.documento("EdCgcTra", "CGCTRA", QStringLiteral("C.N.P.J :"));
    EdInsTra = m.texto("EdInsTra", "INSTRA", QStringLiteral("Inscrição Estadual :"));
    m.proximaLinha();
    EdTenTra = m.texto("EdTenTra", "TENTRA", QStringLiteral("Endereço:"));
    EdEndTra = m.texto("EdEndTra", "ENDTRA", QStringLiteral("Endereço:"), true, 3);
    EdNumTra = m.texto("EdNumTra", "NUMTRA", QStringLiteral("No :"));
    m.proximaLinha();
    EdBaiTra = m.texto("EdBaiTra", "BAITRA", QStringLiteral("Bairro :"));
    EdCidTra = m.texto("EdCidTra", "CIDTRA", QStringLiteral("Cidade :"));
    EdUfeTra = m.texto("EdUfeTra", "UFETRA", QStringLiteral("UF :"));
    EdCepTra = m.texto("EdCepTra", "CEPTRA", QStringLiteral("Cep :"));
    m.proximaLinha();
    EdPlcTra = m.texto("EdPlcTra", "PLCTRA", QStringLiteral("Placa :"));
    EdUfePlc = m.texto("EdUfePlc", "UFEPLC", QStringLiteral("UF :"));
    EdTipFrt = m.texto("EdTipFrt", "TIPFRT", QStringLiteral("Frete :"), false);
    m.proximaLinha();
    EdAltVol = m.texto("EdAltVol", "ALTVOL", QStringLiteral("Quantidade Volumes :"));
    EdAltVol->setValidator(new QIntValidator(0, 999999, EdAltVol));
    EdAltVol->setAlignment(Qt::AlignRight);
    EdEspNfs = m.texto("EdEspNfs", "ESPNFS", QStringLiteral("Especie:"));
    EdMarNfs = m.texto("EdMarNfs", "MARNFS", QStringLiteral("Marca :"));
    EdNumNfs = m.texto("EdNumNfs", "NUMNFS", QStringLiteral("Número :"));
    m.proximaLinha();
    EdInfBrt = m.valor("EdInfBrt", "INFBRT", QStringLiteral("Peso Bruto :"));
    EdInfLiq = m.valor("EdInfLiq", "INFLIQ", QStringLiteral("Peso Liquido :"));

    m.secao(QStringLiteral("Informações para Entrega"));
    EdNomEnt = m.texto("EdNomEnt", "NOMENT", QStringLiteral("Razão Social :"), true, 5);
    m.proximaLinha();
    EdTenFor = m.texto("EdTenFor", "TENFOR", QStringLiteral("Endereço:"));
    EdEndFor = m.texto("EdEndFor", "ENDFOR", QStringLiteral("Endereço:"), true, 3);
    EdNumFor = m.texto("EdNumFor", "NUMFOR", QStringLiteral("No :"));
    m.proximaLinha();
    EdCgcFor = m.documento("EdCgcFor", "CGCFOR", QStringLiteral("C.N.P.J :"));
    EdInsFor = m.texto("EdInsFor", "INSFOR", QStringLiteral("Inscrição Estadual :"));
    m.proximaLinha();
    EdBaiFor = m.texto("EdBaiFor", "BAIFOR", QStringLiteral("Bairro :"));
    EdCidFor = m.texto("EdCidFor", "CIDFOR", QStringLiteral("Cidade :"));
    EdUfeFor = m.texto("EdUfeFor", "UFEFOR", QStringLiteral("UF :"));
    EdCepFor = m.texto("EdCepFor", "CEPFOR", QStringLiteral("Cep :"));
    EdUfeFor->setMaxLength(2);
    EdUfeTra->setMaxLength(2);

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
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManRo3::bcontinuarClick);
    connectGuarded(bretornar, &QPushButton::clicked, this, &TfmManRo3::bretornarClick);
    FormCreate();
    m_nota.edita();
}

TfmManRo3::~TfmManRo3()
{
    for (QWidget *w : findChildren<QWidget *>())
        w->removeEventFilter(this);
}

void TfmManRo3::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

void TfmManRo3::FormShow()
{
    m_nota.edita();
    EdCgcForExit();
    EdCgcTraExit();
    EdDesNat->setFocus();
}

void TfmManRo3::EdCgcForExit()
{
    const QString v = EdCgcFor->documento().trimmed();
    EdCgcFor->setMascara(v.isEmpty() ? QString() : v.size() < 12 ? EdDocumento::mascaraCpf() : EdDocumento::mascaraCnpj());
}

void TfmManRo3::EdCgcTraExit()
{
    EdCgcTra->setMascara(EdCgcTra->documento().trimmed().isEmpty() ? QString() : EdDocumento::mascaraCnpj());
}

bool TfmManRo3::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdCgcFor || o == EdCgcTra) {
        auto *ed = static_cast<EdDocumento *>(o);
        if (e->type() == QEvent::FocusOut) {
            if (FieldBinding *b = FieldBinding::of(ed))
                Application::guard([b] { b->updateRecord(); });
            if (o == EdCgcFor)
                EdCgcForExit();
            else
                EdCgcTraExit();
        } else if (o == EdCgcFor && !ed->mascara().isEmpty()
                   && (e->type() == QEvent::MouseButtonPress
                       || (e->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(e)->text().isEmpty()
                           && static_cast<QKeyEvent *>(e)->text().at(0).isPrint()))) {
            // Typing or clicking frees the delivery document of its mask until it is left.
            ed->setMascara(QString());
        }
    }
    return TfmPassoNota::eventFilter(o, e);
}

void TfmManRo3::bcontinuarClick()
{
    if (QWidget *w = QApplication::focusWidget(); w && isAncestorOf(w))
        w->clearFocus();
    Query &cab = m_nota.cabecalho();
    m_nota.edita();
    cab.updateRecord();
    if (cadeia().variante() == VarianteNota::NFe) {
        QVariantMap colunas;
        for (const char *c : {"CODCF1", "DESNAT", "NOMENT", "CGCFOR", "INSFOR", "TENFOR", "ENDFOR", "NUMFOR", "BAIFOR",
                              "CIDFOR", "UFEFOR", "CEPFOR"})
            colunas.insert(QLatin1String(c), Database::cleaned(cab.value(QLatin1String(c))));
        const NotaRomaneio::Falta f = NotaRomaneio::ConfereNFe(colunas);
        if (!f.mensagem.isEmpty()) {
            QWidget *caixa = nullptr;
            for (QWidget *w : findChildren<QWidget *>())
                if (FieldBinding *b = FieldBinding::of(w); b && b->fieldName().compare(f.coluna, Qt::CaseInsensitive) == 0)
                    caixa = w;
            ErroNoCampo(f.mensagem, caixa);
        }
    }
    m_nota.grava(kRo3Aparados, EdDesNat);
    m_nota.mostraTotais();
    if (segue(PassoNota::Cabecalho)) {
        accept();
        return;
    }
    m_nota.edita();
    EdDesNat->setFocus();
}

void TfmManRo3::done(int r)
{
    // What was typed since the last save is dropped.
    Application::guard([this] { m_nota.descarta(); });
    TfmPassoNota::done(r);
}
