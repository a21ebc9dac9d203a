/*
 * Builds a note's header form: every box is created, placed beside its caption and bound to a
 * column. Opening a section starts a fresh grid and sends the cursor (linha, coluna) back to its
 * corner; each box then goes in at the cursor through liga, which moves it on. The order of calls
 * is therefore the layout. There is no grid before the first secao, so a section has to be opened
 * before any box is asked for.
 */
#include "notebase/MontadorCabecalho.h"

#include <QFont>
#include <QIntValidator>

#include "controls/ThEditAlfa.h"
#include "notebase/EdDocumento.h"
#include "platform/db/Query.h"

void MontadorCabecalho::secao(const QString &titulo)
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

void MontadorCabecalho::proximaLinha()
{
    ++linha;
    coluna = 0;
}

TdxDBColorEdit *MontadorCabecalho::texto(const QString &nome, const QString &campo, const QString &rotulo, bool editavel,
                                         int colunas)
{
    auto *ed = new TdxDBColorEdit(form);
    ed->setValidator(ValidadorMaiusculas(ed));
    // The length limit comes from the column itself; an unknown, non-text or unsized column leaves
    // the box without one.
    if (const Field *f = cab->findField(campo); f && f->isText() && f->size() > 0)
        ed->setMaxLength(f->size());
    return liga(ed, nome, campo, rotulo, editavel, colunas);
}

TdxDBColorCurrencyEdit *MontadorCabecalho::valor(const QString &nome, const QString &campo, const QString &rotulo,
                                                 bool editavel, int decimais)
{
    auto *ed = new TdxDBColorCurrencyEdit(form);
    ed->setDecimals(decimais);
    ed->setAlignment(Qt::AlignRight);
    ed->setAllowNegative(false);
    if (digitosInteiros > 0)
        ed->setIntegerDigits(digitosInteiros);
    return liga(ed, nome, campo, rotulo, editavel);
}

EdDocumento *MontadorCabecalho::documento(const QString &nome, const QString &campo, const QString &rotulo)
{
    auto *ed = new EdDocumento(form);
    // The form sees the box's events before the box does, so it can act on keys and on leaving it.
    ed->installEventFilter(form);
    return liga(ed, nome, campo, rotulo, true);
}

TdxDBColorEdit *MontadorCabecalho::volumes(const QString &nome, const QString &campo, const QString &rotulo)
{
    TdxDBColorEdit *ed = texto(nome, campo, rotulo);
    // Takes the place of the upper-case validator that texto has just set.
    ed->setValidator(new QIntValidator(0, 999999, ed));
    ed->setAlignment(Qt::AlignRight);
    return ed;
}

// The members of Entrega are references to pointers, so assigning through the const parameter
// fills the caller's own variables. A name such as "TenEnt" gives the box "EdTenEnt" and the
// column "TENENT".
void MontadorCabecalho::entregaPapel(const Entrega &c, const char *const (&nomes)[9])
{
    const auto nome = [&nomes](int k) { return QStringLiteral("Ed") + QLatin1String(nomes[k]); };
    const auto campo = [&nomes](int k) { return QString::fromLatin1(nomes[k]).toUpper(); };
    secao(QStringLiteral("Informações para Entrega"));
    c.nome = texto(QStringLiteral("EdNomEnt"), QStringLiteral("NOMENT"), QStringLiteral("Razão Social :"), true, 5);
    proximaLinha();
    c.ten = texto(nome(0), campo(0), QStringLiteral("Endereço:"));
    c.end = texto(nome(1), campo(1), QStringLiteral("Endereço:"), true, 3);
    c.num = texto(nome(2), campo(2), QStringLiteral("No :"));
    proximaLinha();
    c.documento = documento(nome(3), campo(3), QStringLiteral("C.N.P.J :"));
    c.inscricao = texto(nome(4), campo(4), QStringLiteral("Inscrição Estadual :"));
    proximaLinha();
    c.bai = texto(nome(5), campo(5), QStringLiteral("Bairro :"));
    c.cid = texto(nome(6), campo(6), QStringLiteral("Cidade :"));
    c.ufe = texto(nome(7), campo(7), QStringLiteral("UF :"));
    c.cep = texto(nome(8), campo(8), QStringLiteral("Cep :"));
}
