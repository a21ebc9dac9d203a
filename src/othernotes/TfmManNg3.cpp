#include "othernotes/TfmManNg3.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "notebase/VencimentosNota.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "notes/NotaEmEmissao.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/db/Decimal.h"

namespace {
const TextosVariante kNg3Variantes[] = {
    {VarianteNota::Papel, "fmManNg3", "Outros Tipos de Notas Fiscais"},
    {VarianteNota::NFe, "fmManNg3_NFE", "Outros tipos de notas fiscais - Emissão da NF-E"},
};
const QString kNg3Dinheiro = QStringLiteral("###,###,##0.00");
const QString kNg3Onde = QStringLiteral(" where CODEMP = :CODEMP and DTEGER = :DTEGER and NUMGER = :NUMGER");

QVariantMap ng3Chave(const ChaveNota &k)
{
    return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("DTEGER"), k.dteRes}, {QStringLiteral("NUMGER"), k.numRes}};
}

qint64 ng3Centavos(const Decimal &d) { return (d * Decimal(100)).toLongLong(); }
} // namespace

TfmManNg3::TfmManNg3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmPassoNota(cadeia, kNg3Variantes, parent)
    , m_nota(*cadeia.nota())
{
    auto *lay = new QVBoxLayout(this);
    auto *PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setMinimumHeight(8);
    lay->addWidget(PaintBox);
    auto *titulo = new QLabel(QStringLiteral("Vencimentos"), this);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lay->addWidget(titulo);
    auto *totais = new QGridLayout;
    const struct
    {
        QLabel **painel;
        const char *nome, *rotulo;
    } paineis[] = {{&pnTotGe1, "pnTotGe1", "Total da Nota Fiscal"},
                   {&pnLanGer, "pnLanGer", "Total Lançado"},
                   {&pnSldGer, "pnSldGer", "Saldo Restante"}};
    int c = 0;
    for (const auto &p : paineis) {
        totais->addWidget(new QLabel(QString::fromUtf8(p.rotulo), this), 0, c);
        *p.painel = new QLabel(this);
        (*p.painel)->setObjectName(QLatin1String(p.nome));
        (*p.painel)->setAlignment(Qt::AlignRight);
        totais->addWidget(*p.painel, 1, c++);
    }
    lay->addLayout(totais);
    grGe3 = new QTableWidget(0, 4, this);
    grGe3->setObjectName(QStringLiteral("grGe3"));
    grGe3->setHorizontalHeaderLabels({QStringLiteral("Prazo"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                      QStringLiteral("Banco")});
    grGe3->setSelectionBehavior(QAbstractItemView::SelectRows);
    grGe3->setSelectionMode(QAbstractItemView::SingleSelection);
    grGe3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGe3->verticalHeader()->hide();
    grGe3->installEventFilter(this);
    lay->addWidget(grGe3, 1);

    auto *painel = new QGridLayout;
    auto edita = [&](QLineEdit **ed, const char *nome, const char *rotulo, int coluna) {
        painel->addWidget(new QLabel(QString::fromUtf8(rotulo), this), 0, coluna);
        *ed = new QLineEdit(this);
        (*ed)->setObjectName(QLatin1String(nome));
        (*ed)->installEventFilter(this);
        (*ed)->setEnabled(false);
        painel->addWidget(*ed, 1, coluna);
    };
    edita(&EdPraGe3, "EdPraGe3", "Prazo para o Vencimento", 0);
    edita(&EdDtvGe3, "EdDtvGe3", "Data de Vencimento", 1);
    edita(&EdVlpGe3, "EdVlpGe3", "Valor da Parcela", 2);
    edita(&EdCodBan, "EdCodBan", "Banco", 3);
    EdPraGe3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), EdPraGe3));
    EdCodBan->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdCodBan));
    EdDtvGe3->setInputMask(QStringLiteral("99/99/9999;_"));
    pnNomBan = new QLabel(this);
    pnNomBan->setObjectName(QStringLiteral("pnNomBan"));
    painel->addWidget(pnNomBan, 1, 4);
    lay->addLayout(painel);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bContinuar = new QPushButton(QStringLiteral("F12 - Continuar"), this);
    bContinuar->setObjectName(QStringLiteral("bContinuar"));
    bRetornar = new QPushButton(QStringLiteral("Esc - Retornar"), this);
    bRetornar->setObjectName(QStringLiteral("bRetornar"));
    for (QPushButton *b : {bContinuar, bRetornar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    connectGuarded(bContinuar, &QPushButton::clicked, this, &TfmManNg3::bContinuarClick);
    connectGuarded(bRetornar, &QPushButton::clicked, this, &TfmManNg3::bRetornarClick);
    connectGuarded(EdPraGe3, &QLineEdit::editingFinished, this, &TfmManNg3::EdPraGe3Exit);
    connectGuarded(EdDtvGe3, &QLineEdit::editingFinished, this, &TfmManNg3::EdDtvGe3Exit);
    // Leaving the line for another control of the step saves it (Enter past the bank does).
    m_foco = connectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        const QList<QWidget *> linha{EdPraGe3, EdDtvGe3, EdVlpGe3, EdCodBan};
        if (m_emLinha && linha.contains(antes) && agora && !linha.contains(agora) && agora->window() == this)
            SalvaLinha();
    });
    resize(640, 420);
    FormCreate();

    class TeclaCima : public QObject
    {
    public:
        explicit TeclaCima(TfmManNg3 *f) : QObject(f), m_f(f) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (o != m_f->EdPraGe3 || e->type() != QEvent::KeyPress || !m_f->m_emLinha)
                return false;
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() != Qt::Key_Up || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
                return false;
            // Up leaves the instalment being typed for the list; with none stored yet the
            // days box keeps the focus.
            Application::guard([this] {
                if (m_f->m_nota.cabecalho().field(QStringLiteral("QTPGER")).asInt() > 0)
                    m_f->teclaRetornar();
            });
            return true;
        }

    private:
        TfmManNg3 *m_f;
    };
    m_teclaCima = new TeclaCima(this);
    instalaFiltroAplicacao(m_teclaCima);
}

void TfmManNg3::showEvent(QShowEvent *e)
{
    TfmPassoNota::showEvent(e);
    if (m_mostrado)
        return;
    m_mostrado = true;
    Application::guard([this] { FormShow(); });
}

QDate TfmManNg3::dataNota() const { return m_nota.chaveNota().dteRes; }

void TfmManNg3::recarrega()
{
    m_nota.rele();
    Query &ger = m_nota.cabecalho();
    pnTotGe1->setText(formatNumber(ger.field(QStringLiteral("TOTGE1")).asDecimal(), kNg3Dinheiro));
    pnLanGer->setText(formatNumber(ger.field(QStringLiteral("LANGER")).asDecimal(), kNg3Dinheiro));
    pnSldGer->setText(formatNumber(ger.field(QStringLiteral("SLDGER")).asDecimal(), kNg3Dinheiro));
    // An instalment whose bank is not in FinBan is not listed.
    QSqlQuery q = Database::exec(QStringLiteral("select g.SEQGE3, g.NROGE3, g.PRAGE3, g.DTVGE3, g.VLPGE3,"
                                                " g.CODBAN || ' - ' || b.NOMBAN, g.CODBAN from FatGe3 g"
                                                " join FinBan b on b.CODBAN = g.CODBAN"
                                                " where g.CODEMP = :CODEMP and g.DTEGER = :DTEGER and g.NUMGER = :NUMGER"
                                                " order by g.NROGE3"),
                                 ng3Chave(m_nota.chaveNota()));
    grGe3->setRowCount(0);
    m_seqs.clear();
    m_nros.clear();
    m_lidos.clear();
    while (q.next()) {
        const int r = grGe3->rowCount();
        grGe3->insertRow(r);
        m_seqs << q.value(0).toInt();
        m_nros << q.value(1).toInt();
        m_lidos << QVariantList{q.value(2), q.value(3), q.value(4), q.value(6)};
        const QStringList celulas = {QString::number(q.value(2).toInt()), q.value(3).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                     formatNumber(Decimal::fromDouble(q.value(4).toDouble(), 2), kNg3Dinheiro),
                                     Database::cleaned(q.value(5)).toString().trimmed()};
        for (int c = 0; c < celulas.size(); ++c)
            grGe3->setItem(r, c, new QTableWidgetItem(celulas.at(c)));
    }
}

void TfmManNg3::FormShow()
{
    recarrega();
    if (m_nota.cabecalho().field(QStringLiteral("QTPGER")).asInt() < 1)
        novaLinha();
    else {
        grGe3->setCurrentCell(0, 0);
        grGe3->setFocus();
    }
}

void TfmManNg3::novaLinha()
{
    m_seqEditada = 0;
    m_emLinha = true;
    EdPraGe3->setText(QStringLiteral("0"));
    EdDtvGe3->setText(dataNota().toString(QStringLiteral("dd/MM/yyyy")));
    EdVlpGe3->setText(QStringLiteral("0"));
    EdCodBan->setText(QStringLiteral("888"));
    pnNomBan->clear();
    for (QLineEdit *e : {EdPraGe3, EdDtvGe3, EdVlpGe3, EdCodBan})
        e->setEnabled(true);
    EdPraGe3->setFocus();
    EdPraGe3->selectAll();
}

void TfmManNg3::editaLinha()
{
    const int r = grGe3->currentRow();
    if (r < 0 || r >= m_seqs.size())
        return;
    m_seqEditada = m_seqs.at(r);
    m_emLinha = true;
    QSqlQuery q = Database::exec(QStringLiteral("select PRAGE3, DTVGE3, VLPGE3, CODBAN from FatGe3") + kNg3Onde
                                     + QStringLiteral(" and SEQGE3 = :SEQ"),
                                 [&] {
                                     QVariantMap m = ng3Chave(m_nota.chaveNota());
                                     m.insert(QStringLiteral("SEQ"), m_seqEditada);
                                     return m;
                                 }());
    if (!q.next())
        return;
    EdPraGe3->setText(QString::number(q.value(0).toInt()));
    EdDtvGe3->setText(q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    EdVlpGe3->setText(formatNumber(Decimal::fromDouble(q.value(2).toDouble(), 2), QStringLiteral("0.00")));
    EdCodBan->setText(QString::number(q.value(3).toInt()));
    for (QLineEdit *e : {EdPraGe3, EdDtvGe3, EdVlpGe3, EdCodBan})
        e->setEnabled(true);
    EdPraGe3->setFocus();
}

void TfmManNg3::fechaLinha()
{
    m_emLinha = false;
    for (QLineEdit *e : {EdPraGe3, EdDtvGe3, EdVlpGe3, EdCodBan})
        e->setEnabled(false);
    grGe3->setFocus();
}

void TfmManNg3::excluiLinha()
{
    const int r = grGe3->currentRow();
    if (r < 0 || r >= m_seqs.size())
        return;
    const int seq = m_seqs.at(r);
    {
        // Only the instalment as this desk read it goes: one another desk changed is reported.
        TransactionScope t;
        escritaLinha(seq).exige(QStringLiteral("PRAGE3"), m_lidos.at(r).at(0))
            .exige(QStringLiteral("DTVGE3"), m_lidos.at(r).at(1))
            .exige(QStringLiteral("VLPGE3"), m_lidos.at(r).at(2))
            .exige(QStringLiteral("CODBAN"), m_lidos.at(r).at(3))
            .exclui();
        t.commit();
    }
    recarrega();
    const int qtd = m_nota.cabecalho().field(QStringLiteral("QTPGER")).asInt();
    if (qtd == 0) {
        novaLinha();
        return;
    }
    // The instalment that now has the deleted sequence, else the last one.
    const int linha = seq < qtd ? int(m_seqs.indexOf(seq)) : grGe3->rowCount() - 1;
    grGe3->setCurrentCell(qMax(0, linha), 0);
    grGe3->setFocus();
}

void TfmManNg3::EdPraGe3Exit()
{
    if (!m_emLinha)
        return;
    EdDtvGe3->setText(dataNota().addDays(EdPraGe3->text().toInt()).toString(QStringLiteral("dd/MM/yyyy")));
}

void TfmManNg3::EdDtvGe3Exit()
{
    if (!m_emLinha)
        return;
    const QDate d = VencimentosNota::leData(EdDtvGe3->text());
    if (!d.isValid())
        ErroNoCampo(VencimentosNota::DataInvalida, EdDtvGe3);
    if (d < dataNota())
        ErroNoCampo(QStringLiteral("Data de Vencimento Inferior a Data de Emissao do Faturamento."), EdDtvGe3);
    EdPraGe3->setText(QString::number(dataNota().daysTo(d)));
}

void TfmManNg3::EdCodBanExit()
{
    const QVariant nome = Database::scalar(QStringLiteral("select NOMBAN from FinBan where CODBAN = :b"),
                                           {{QStringLiteral("b"), EdCodBan->text().toInt()}});
    if (!nome.isValid())
        ErroNoCampo(QStringLiteral("Banco Informado não Encontrado"), EdCodBan);
    pnNomBan->setText(Database::cleaned(nome).toString().trimmed());
}

EscritaGuardada TfmManNg3::escritaLinha(int seq) const
{
    const ChaveNota k = m_nota.chaveNota();
    EscritaGuardada e(QStringLiteral("FatGe3"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTEGER"), k.dteRes)
        .chave(QStringLiteral("NUMGER"), k.numRes)
        .chave(QStringLiteral("SEQGE3"), seq);
    return e;
}

void TfmManNg3::SalvaLinha()
{
    if (!m_emLinha) {
        fechaLinha();
        return;
    }
    EdCodBanExit();
    const VencimentosNota::Valor v = VencimentosNota::leValor(EdVlpGe3->text());
    if (!v.erro.isEmpty())
        ErroNoCampo(v.erro, EdVlpGe3);
    if (v.valor.isZero())
        ErroNoCampo(QStringLiteral("Valor da Parcela para o Vencimento não Informado"), EdVlpGe3);
    const QDate d = VencimentosNota::leData(EdDtvGe3->text());
    if (!d.isValid() || d < dataNota())
        ErroNoCampo(QStringLiteral("Data de Vencimento Informada Inferior a Data de Faturamento."), EdDtvGe3);
    QVariantMap p = ng3Chave(m_nota.chaveNota());
    p.insert(QStringLiteral("PRA"), dataNota().daysTo(d));
    p.insert(QStringLiteral("DTV"), d);
    p.insert(QStringLiteral("VLP"), v.valor.toString());
    p.insert(QStringLiteral("BAN"), EdCodBan->text().toInt());
    const bool nova = m_seqEditada == 0;
    {
        TransactionScope t;
        if (nova) {
            // The new line's numbers from the instalments as they stand in this transaction, not
            // from the header as this desk read it (another desk may have added one since).
            QSqlQuery n = Database::exec(QStringLiteral("select coalesce(max(SEQGE3), 0) + 1, coalesce(max(NROGE3), 0) + 1"
                                                        " from FatGe3")
                                             + kNg3Onde,
                                         ng3Chave(m_nota.chaveNota()));
            n.next();
            p.insert(QStringLiteral("SEQ"), n.value(0).toInt());
            p.insert(QStringLiteral("NRO"), n.value(1).toInt());
            Database::exec(QStringLiteral("insert into FatGe3 (CODEMP, DTEGER, NUMGER, SEQGE3, NROGE3, PRAGE3, DTVGE3, VLPGE3,"
                                          " CODBAN) values (:CODEMP, :DTEGER, :NUMGER, :SEQ, :NRO, :PRA, :DTV, :VLP, :BAN)"),
                           p);
        } else {
            // Only what changed is written, and only over what this desk read.
            p.insert(QStringLiteral("SEQ"), m_seqEditada);
            const int r = int(m_seqs.indexOf(m_seqEditada));
            if (r < 0)
                throw UpdateConflictError(UpdateConflictError::naoEncontrado());
            const QVariantList &lido = m_lidos.at(r);
            escritaLinha(m_seqEditada)
                .altera(QStringLiteral("PRAGE3"), lido.at(0), p.value(QStringLiteral("PRA")))
                .altera(QStringLiteral("DTVGE3"), lido.at(1), p.value(QStringLiteral("DTV")))
                .altera(QStringLiteral("VLPGE3"), lido.at(2), QVariant::fromValue(v.valor))
                .altera(QStringLiteral("CODBAN"), lido.at(3), p.value(QStringLiteral("BAN")))
                .atualiza();
        }
        t.commit();
    }
    const int seq = p.value(QStringLiteral("SEQ")).toInt();
    recarrega();
    if (nova) {
        novaLinha();
        return;
    }
    fechaLinha();
    grGe3->setCurrentCell(qMax(0, int(m_seqs.indexOf(seq))), 0);
}

void TfmManNg3::teclaRetornar()
{
    if (m_emLinha) {
        fechaLinha();
        if (grGe3->rowCount() > 0)
            grGe3->setCurrentCell(qMax(0, grGe3->currentRow()), 0);
        return;
    }
    bRetornarClick();
}

bool TfmManNg3::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(e)->key();
        bool usada = false;
        Application::guard([&] {
            if (o == grGe3 && !m_emLinha) {
                if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                    editaLinha();
                    usada = true;
                } else if (tecla == Qt::Key_Down && grGe3->currentRow() >= grGe3->rowCount() - 1) {
                    novaLinha();
                    usada = true;
                } else if (tecla == Qt::Key_Delete) {
                    excluiLinha();
                    usada = true;
                }
                return;
            }
            if (!m_emLinha)
                return;
            if (o == EdCodBan && (tecla == Qt::Key_F1 || tecla == Qt::Key_F2)) {
                // F1: the bank list; F2: the keyed search by any part of the name.
                int banco = 0;
                QString nome;
                if (tecla == Qt::Key_F1) {
                    TfmPsqBan d(this);
                    d.Executa();
                    if (d.CodBan() > 0) {
                        banco = int(d.CodBan());
                        nome = d.NomBan();
                    }
                } else {
                    PesquisaPorTecla(tecla, this, QStringLiteral("B"), [](CamposAuxPesquisa &) {},
                                     [&](const CamposAuxPesquisa &r) {
                                         banco = r.CodBan;
                                         nome = r.NomBan;
                                     });
                }
                if (banco > 0) {
                    EdCodBan->setText(QString::number(banco));
                    pnNomBan->setText(nome.trimmed());
                }
                EdCodBan->setFocus();
                usada = true;
                return;
            }

        });
        if (usada)
            return true;
    }
    return TfmPassoNota::eventFilter(o, e);
}

void TfmManNg3::bContinuarClick()
{
    if (m_emLinha)
        return;
    m_nota.rele();
    Query &ger = m_nota.cabecalho();
    if (outras::emissao::exigeSomaParcelas(m_cadeia.variante() == VarianteNota::NFe,
                                           ger.field(QStringLiteral("INTFIN")).asString(),
                                           ger.field(QStringLiteral("CODPFA")).asString())) {
        const QString erro = outras::emissao::confereParcelas(ng3Centavos(ger.field(QStringLiteral("TOTGE1")).asDecimal()),
                                                              ng3Centavos(ger.field(QStringLiteral("LANGER")).asDecimal()));
        if (!erro.isEmpty())
            ErroNoCampo(erro);
    }
    bool emitida = false;
    if (MostraMensagem(QStringLiteral("Confirmar Documento Fiscal ?"), QStringLiteral("S")) == 1)
        emitida = m_cadeia.executa(PassoNota::Emissao, this);
    if (emitida)
        m_nota.marcaEmitida();
    if (m_nota.emitida()) {
        accept();
        return;
    }
    recarrega();
    grGe3->setFocus();
}

void TfmManNg3::bRetornarClick() { reject(); }
