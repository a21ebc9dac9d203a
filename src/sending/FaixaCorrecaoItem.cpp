#include "sending/FaixaCorrecaoItem.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSqlQuery>

#include "controls/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/widgets/Application.h"

namespace {
QLabel *faixaPainel(QWidget *pai, const char *nome, int largura)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(largura);
    return l;
}

QString faixaNumero(const QVariant &v, int casas)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', casas);
}
} // namespace

FaixaCorrecaoItem::FaixaCorrecaoItem(const TipoNota &tipo, QWidget *pai) : QFrame(pai), m_tipo(tipo)
{
    setObjectName(QStringLiteral("pnalterar"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    pnCodIte = faixaPainel(this, "pnCodIte", 110);
    pnCodIte->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->addWidget(pnCodIte);
    auto edicao = [&](const char *nome, int largura, const QString &aceita, int tamanho) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setFixedWidth(largura);
        e->setMaxLength(tamanho);
        if (!aceita.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(aceita), e));
        e->installEventFilter(this);
        l->addWidget(e);
        return e;
    };
    EdCodCfo = edicao("EdCodCfo", 60, QStringLiteral("[0-9.]*"), 10);
    EdClsIpi = edicao("EdClsIpi", 90, QStringLiteral("[0-9.]*"), 30);
    EdCodSt1 = edicao("EdCodSt1", 30, QStringLiteral("[0-9]*"), 1);
    EdCodSt2 = edicao("EdCodSt2", 36, QStringLiteral("[0-9]*"), 3);
    EdCodUnd = edicao("EdCodUnd", 48, QString(), 6);
    pnQtdIte = faixaPainel(this, "pnQtdIte", 80);
    pnVlqIte = faixaPainel(this, "pnVlqIte", 80);
    pnTotIte = faixaPainel(this, "pnTotIte", 80);
    pnIcmIte = faixaPainel(this, "pnIcmIte", 36);
    pnIpiIte = faixaPainel(this, "pnIpiIte", 30);
    pnTotIpi = faixaPainel(this, "pnTotIpi", 80);
    for (QLabel *p : {pnQtdIte, pnVlqIte, pnTotIte, pnIcmIte, pnIpiIte, pnTotIpi})
        l->addWidget(p);
    l->addStretch();
    hide();
}

bool FaixaCorrecaoItem::serve(const TipoNota &tipo)
{
    return tipo.tabelaItens.compare(QLatin1String("FatGe2"), Qt::CaseInsensitive) == 0;
}

bool FaixaCorrecaoItem::ncmValido(const QString &ncm)
{
    QString d = ncm.trimmed();
    d.remove(QLatin1Char('.'));
    if (d.isEmpty())
        return true;
    if (d.size() != 8)
        return false;
    for (QChar c : d)
        if (!c.isDigit())
            return false;
    return d.count(d.at(0)) != d.size();
}

std::optional<FaixaCorrecaoItem::Falha> FaixaCorrecaoItem::confere(const QVariantMap &v)
{
    const QString obrigatorio = QStringLiteral("Campo de preenchimento obrigatório não informado.");
    auto vazio = [&](const char *c) { return v.value(QLatin1String(c)).toString().trimmed().isEmpty(); };
    auto existe = [&](const char *tabela, const char *coluna) {
        return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :V").arg(QLatin1String(tabela), QLatin1String(coluna)),
                                {{QStringLiteral("V"), v.value(QLatin1String(coluna)).toString().trimmed()}})
                   .toInt()
               > 0;
    };
    if (vazio("CODCFO"))
        return Falha{obrigatorio, QStringLiteral("EdCodCfo")};
    if (!ncmValido(v.value(QStringLiteral("CLSIPI")).toString()))
        return Falha{QStringLiteral("Conteudo invalido. O NCM tem 8 dígitos, não todos iguais (por exemplo 8471.30.12)."),
                     QStringLiteral("EdClsIpi")};
    if (vazio("CODST1"))
        return Falha{obrigatorio, QStringLiteral("EdCodSt1")};
    if (!existe("EstSt1", "CODST1"))
        return Falha{QStringLiteral("Situação tributária informada não localizada."), QStringLiteral("EdCodSt1")};
    if (vazio("CODST2"))
        return Falha{obrigatorio, QStringLiteral("EdCodSt2")};
    if (!existe("EstSt2", "CODST2"))
        return Falha{QStringLiteral("Situação tributária informada não localizada."), QStringLiteral("EdCodSt2")};
    if (vazio("CODUND"))
        return Falha{obrigatorio, QStringLiteral("EdCodUnd")};
    if (!existe("EstUnd", "CODUND"))
        return Falha{QStringLiteral("Unidade de medida informada não localizada."), QStringLiteral("EdCodUnd")};
    return std::nullopt;
}

bool FaixaCorrecaoItem::abre(const ChaveNota &nota, int nroItem)
{
    QVariantMap p = m_tipo.parametrosChave(nota);
    p.insert(QStringLiteral("NRO"), nroItem);
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT i.SEQGE2, i.CODCLP || '-' || i.CODGRU || '.' || i.CODSUB || '.' || i.CODPRO, i.CODCFO, i.CLSIPI,"
                       " i.CODST1, i.CODST2, i.CODUND, i.QTPGE2, i.VLUGE2, i.TOTITE, i.ICMGE2, i.IPIGE2, i.TOTIPI FROM ")
            + m_tipo.tabelaItens + QStringLiteral(" i WHERE ") + m_tipo.condicaoChave(QStringLiteral("i."))
            + QStringLiteral(" AND i.NROGE2 = :NRO"),
        p);
    if (!q.next())
        return false;
    auto t = [&](int i) { return Database::cleaned(q.value(i)).toString().trimmed(); };
    m_nota = nota;
    m_nro = nroItem;
    m_seq = q.value(0).toInt();
    pnCodIte->setText(t(1));
    EdCodCfo->setText(t(2));
    EdClsIpi->setText(t(3));
    EdCodSt1->setText(t(4));
    EdCodSt2->setText(t(5));
    EdCodUnd->setText(t(6));
    pnQtdIte->setText(faixaNumero(q.value(7), 4));
    pnVlqIte->setText(faixaNumero(q.value(8), 4));
    pnTotIte->setText(faixaNumero(q.value(9), 2));
    pnIcmIte->setText(QString::number(q.value(10).toDouble(), 'f', 0));
    pnIpiIte->setText(QString::number(q.value(11).toDouble(), 'f', 0));
    pnTotIpi->setText(faixaNumero(q.value(12), 2));
    show();
    raise();
    EdCodCfo->setFocus();
    EdCodCfo->selectAll();
    return true;
}

QVariantMap FaixaCorrecaoItem::valores() const
{
    return {{QStringLiteral("CODCFO"), EdCodCfo->text().trimmed()},
            {QStringLiteral("CLSIPI"), EdClsIpi->text().trimmed()},
            {QStringLiteral("CODST1"), EdCodSt1->text().trimmed()},
            {QStringLiteral("CODST2"), EdCodSt2->text().trimmed()},
            {QStringLiteral("CODUND"), EdCodUnd->text().trimmed().toUpper()}};
}

void FaixaCorrecaoItem::grava()
{
    const QVariantMap v = valores();
    if (const auto f = confere(v))
        ErroNoCampo(f->mensagem, findChild<QWidget *>(f->controle)); // stops here: the strip stays open
    QVariantMap p = m_tipo.parametrosChave(m_nota);
    p.insert(v);
    p.insert(QStringLiteral("SEQ"), m_seq);
    {
        TransactionScope t;
        Database::exec(QStringLiteral("UPDATE ") + m_tipo.tabelaItens
                           + QStringLiteral(" SET CODCFO = :CODCFO, CLSIPI = :CLSIPI, CODST1 = :CODST1, CODST2 = :CODST2,"
                                            " CODUND = :CODUND WHERE ")
                           + m_tipo.condicaoChave() + QStringLiteral(" AND SEQGE2 = :SEQ"),
                       p);
        t.commit();
    }
    m_gravou = true;
    if (!abre(m_nota, m_nro + 1))
        fecha();
}

void FaixaCorrecaoItem::fecha()
{
    hide();
    const bool gravou = m_gravou;
    m_gravou = false;
    m_nro = 0;
    emit fechou(gravou);
}

bool FaixaCorrecaoItem::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && trataTecla(o, static_cast<QKeyEvent *>(e)->key()))
        return true;
    return QFrame::eventFilter(o, e);
}

bool FaixaCorrecaoItem::trataTecla(QObject *o, int tecla)
{
    if (isVisible()) {
        if (tecla == Qt::Key_Escape) {
            fecha();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            QLineEdit *const ordem[] = {EdCodCfo, EdClsIpi, EdCodSt1, EdCodSt2, EdCodUnd};
            for (int i = 0; i < 4; ++i)
                if (o == ordem[i]) {
                    ordem[i + 1]->setFocus();
                    ordem[i + 1]->selectAll();
                    return true;
                }
            if (o == EdCodUnd) {
                Application::guard([this] { grava(); });
                return true;
            }
        }
    }
    return false;
}
