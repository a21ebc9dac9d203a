#include "sending/TfmManCn2_NFE.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/FieldBinding.h"

TfmManCn2_NFE::TfmManCn2_NFE(const TipoNota &tipo, const ChaveNota &chave, QWidget *pai)
    : TfmManCn1_NFE(tipo, chave, pai), m_tipoCn2(tipo), m_chaveCn2(chave)
{
    setObjectName(QStringLiteral("fmManCn2_NFE"));
    // On show only the missing state ids are derived (a city is chosen, never guessed by its
    // name); no carrier of the exit; a carrier chosen brings its own state and city, a carrier
    // cleared empties their panels, and the button beside the carrier's city searches it.
    m_variante.cidadesPeloNome = false;
    m_variante.transportadoraDaSaida = false;
    m_variante.idsDaTransportadora = true;
    m_variante.limpaPaineisSemTransportadora = true;
    m_variante.buscaCidadeTransportadora = true;
    auto *lay = qobject_cast<QVBoxLayout *>(layout());
    auto *ds = findChild<DataSource *>(QStringLiteral("DsNota"));
    auto largura = [](QWidget *ed, int caracteres) {
        ed->setMinimumWidth(ed->fontMetrics().averageCharWidth() * caracteres + 14);
    };
    auto mostrado = [&](QWidget *pai, QGridLayout *g, int col, const char *nome, const char *campo, const QString &rotulo,
                        int caracteres) {
        auto *ed = new TdxDBColorEdit(pai);
        ed->setObjectName(QLatin1String(nome));
        g->addWidget(new QLabel(rotulo, pai), 0, col);
        g->addWidget(ed, 0, col + 1);
        largura(ed, caracteres);
        bindField(ed, ds, QLatin1String(campo));
        ed->setEnabled(false);
        return ed;
    };
    auto valor = [&](QWidget *pai, QGridLayout *g, int col, const char *nome, const char *campo, const QString &rotulo) {
        auto *ed = new TdxDBColorCurrencyEdit(pai);
        ed->setObjectName(QLatin1String(nome));
        ed->setDecimals(2);
        ed->setAlignment(Qt::AlignRight);
        g->addWidget(new QLabel(rotulo, pai), 1, col);
        g->addWidget(ed, 1, col + 1);
        largura(ed, 14);
        bindField(ed, ds, QLatin1String(campo));
        return ed;
    };

    // The direction and CFOPs, first of all (shown only), and under them the amounts the NF-e
    // adds to the items (one group: the dialog fits a 768-pixel screen).
    auto *cfops = new QGroupBox(QStringLiteral("Cálculo do imposto"), this);
    cfops->setObjectName(QStringLiteral("gbCfops"));
    auto *gc = new QGridLayout(cfops);
    EdFlgSai = mostrado(cfops, gc, 0, "EdFlgSai", "FLGSAI", QStringLiteral("Saida"), 3);
    EdFlgEnt = mostrado(cfops, gc, 2, "EdFlgEnt", "FLGENT", QStringLiteral("Entrada"), 3);
    EdCodCf1 = mostrado(cfops, gc, 4, "EdCodCf1", "CODCF1", QStringLiteral("CFOP 1:"), 8);
    EdCodCf2 = mostrado(cfops, gc, 6, "EdCodCf2", "CODCF2", QStringLiteral("CFOP 2:"), 15);
    EdTotFrt = valor(cfops, gc, 0, "EdTotFrt", "TOTFRT", QStringLiteral("Valor do frete:"));
    EdTotSeg = valor(cfops, gc, 2, "EdTotSeg", "TOTSEG", QStringLiteral("Valor do seguro:"));
    // The NF-e's "other expenses" (vOutro) are the note's TOTOUTDESP.
    EdTotDes = valor(cfops, gc, 4, "EdTotDes", "TOTOUTDESP", QStringLiteral("Outras despesas acessórias:"));
    gc->setColumnStretch(8, 1);
    lay->insertWidget(1, cfops);
    setTabOrder(EdInsSub, EdTotFrt);
    setTabOrder(EdTotFrt, EdTotSeg);
    setTabOrder(EdTotSeg, EdTotDes);
    setTabOrder(EdTotDes, EdCodTra);
    // The embarkation after the delivery address, before the buttons.
    if (EdUfEMB) {
        setTabOrder(EdId_FinCie, EdUfEMB);
        setTabOrder(EdUfEMB, edLocEmb);
        setTabOrder(edLocEmb, bcontinuar);
        setTabOrder(bcontinuar, bretornar);
    }
}

bool TfmManCn2_NFE::serve(const TipoNota &tipo) { return tipo.tabela.compare(QLatin1String("FatGer"), Qt::CaseInsensitive) == 0; }

TfmManCn2_NFE::Cfops TfmManCn2_NFE::recalculaCfops(const TipoNota &tipo, const ChaveNota &chave, const QString &cf1Atual,
                                                  const QString &cf2Atual)
{
    Cfops r{cf1Atual, cf2Atual};
    QSqlQuery q = Database::exec(QStringLiteral("SELECT TRIM(i.CODCFO), COUNT(*) FROM ") + tipo.tabelaItens
                                     + QStringLiteral(" i WHERE ") + tipo.condicaoChave(QStringLiteral("i."))
                                     + QStringLiteral(" GROUP BY 1 ORDER BY 2 DESC, 1"),
                                 tipo.parametrosChave(chave));
    QStringList lidos;
    while (lidos.size() < 3 && q.next())
        lidos << Database::cleaned(q.value(0)).toString().trimmed();
    if (!lidos.isEmpty() && !lidos.at(0).isEmpty())
        r.cf1 = lidos.at(0);
    if (lidos.size() > 1 && !lidos.at(1).isEmpty() && lidos.at(1) != r.cf1)
        r.cf2 = lidos.at(1);
    if (lidos.size() > 2 && !lidos.at(2).isEmpty() && lidos.at(2) != r.cf1 && lidos.at(2) != r.cf2)
        r.cf2 = r.cf2.trimmed() + QLatin1Char('/') + lidos.at(2);
    return r;
}

void TfmManCn2_NFE::FormShow()
{
    // The embarkation fields follow the CFOP as stored, before it is recomputed.
    TfmManCn1_NFE::FormShow();
    if (!Nota->isActive() || Nota->isEmpty())
        return;
    if (Nota->state() == Query::Browse)
        Nota->edit();
    const Cfops c = recalculaCfops(m_tipoCn2, m_chaveCn2, Nota->value(QStringLiteral("CODCF1")).toString().trimmed(),
                                   Nota->value(QStringLiteral("CODCF2")).toString().trimmed());
    for (const auto &[campo, novo] : {std::pair{QStringLiteral("CODCF1"), c.cf1}, std::pair{QStringLiteral("CODCF2"), c.cf2}})
        if (Nota->value(campo).toString().trimmed() != novo)
            Nota->setValue(campo, novo);
    // The amounts are never empty.
    for (const char *campo : {"TOTFRT", "TOTSEG", "TOTOUTDESP"})
        if (Nota->value(QLatin1String(campo)).isNull())
            Nota->setValue(QLatin1String(campo), 0);
    EdDesNat->setFocus();
}
