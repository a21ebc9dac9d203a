#include "othernotes/ItensOutraNota.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "invoice/RegrasFiscaisBanco.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "services/Funcoes.h"

namespace outras {

namespace textos {
QString classeNaoEncontrada() { return QStringLiteral("Classificação Informada não Encontrada."); }
QString grupoNaoEncontrado() { return QStringLiteral("Grupo Informado não Encontrado."); }
QString subgrupoNaoEncontrado() { return QStringLiteral("Sub-Grupo Informado não Encontrado."); }
QString grupoSubgrupoNaoEncontrado() { return QStringLiteral("Grupo e Sub-Grupo não Encontrado."); }
QString quantidadeNegativa() { return QStringLiteral("Quantidade deve ser maior iggual a zero."); }
QString obrigatorio() { return QStringLiteral("Campo de Preenchimento Obrigatorio."); }
QString obrigatorioNaoInformado() { return QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."); }
QString notaEmitida()
{
    return QStringLiteral("A nota já foi emitida ou cancelada: seus itens não podem mais ser alterados.");
}
QString notaNaoEncontrada() { return QStringLiteral("Nota não encontrada: ela foi excluída por outro usuário."); }
} // namespace textos

namespace {

const QString kOndeNota = QStringLiteral("CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM");

QString txt(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toString().trimmed(); }

Decimal dec(const QVariantMap &m, const char *c)
{
    const QVariant v = m.value(QLatin1String(c));
    if (!v.isValid() || v.isNull())
        return Decimal();
    return Decimal::fromVariant(v).value_or(Decimal());
}

QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }

/// A value read from the database as the row keeps it: texts trimmed, decimals exact.
QVariant valorLido(const QVariant &v)
{
    if (v.isNull())
        return v;
    if (v.typeId() == QMetaType::Double)
        return QVariant::fromValue(Decimal::fromDouble(v.toDouble(), 4));
    const QVariant c = Database::cleaned(v);
    return c.typeId() == QMetaType::QString ? QVariant(c.toString().trimmed()) : c;
}

bool classeLivre(const QString &clp) { return clp == QLatin1String("8") || clp == QLatin1String("9"); }

/// Columns the database computes or keeps: never written by the item entry.
const QSet<QString> &colunasDoBanco()
{
    static const QSet<QString> c{QStringLiteral("ID_FATGE2"), QStringLiteral("SEQGE2"), QStringLiteral("NROGE2"),
                                 QStringLiteral("CODEMP"),    QStringLiteral("DTEGER"), QStringLiteral("NUMGER"),
                                 QStringLiteral("LIQGE2"),    QStringLiteral("TOTITE"), QStringLiteral("BASIPI"),
                                 QStringLiteral("TOTIPI"),    QStringLiteral("BASICM"), QStringLiteral("BASSUB"),
                                 QStringLiteral("TOTSUB"),    QStringLiteral("BASPIS"), QStringLiteral("BASCOF"),
                                 QStringLiteral("TOTPIS"),    QStringLiteral("TOTCOF")};
    return c;
}

} // namespace

ItensOutraNota::ItensOutraNota(const ChaveOutraNota &chave, VarianteItens variante,
                               std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte)
    : m_chave(chave), m_variante(variante),
      m_fonte(fonte ? std::move(fonte) : std::make_shared<fiscal::RegrasFiscaisBanco>())
{
}

static QVariantMap parametrosNota(const ChaveOutraNota &k)
{
    return {{QStringLiteral("EMP"), k.codEmp}, {QStringLiteral("DTE"), k.dteGer}, {QStringLiteral("NUM"), k.numGer}};
}

void ItensOutraNota::releCabecalho()
{
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT g.SEQITE, g.QTIGER, g.CODCF1, g.CODPFA, g.TIPPFA, g.UFEGER, g.MODPFA, g.SITGER,"
                       " g.REGTRBEMP, g.BASIC1, g.TOTIC1, g.BASSU1, g.TOTSU1, g.TOTIT1, g.TOTFRT, g.TOTSEG, g.TOTDES,"
                       " g.TOTIP1, g.TOTGE1 FROM FatGer g"
                       " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
        parametrosNota(m_chave));
    CabecalhoItens c;
    if (q.next()) {
        const auto t = [&](int i) { return Database::cleaned(q.value(i)).toString().trimmed(); };
        const auto d = [&](int i) {
            return q.value(i).isNull() ? Decimal() : Decimal::fromDouble(q.value(i).toDouble(), 2);
        };
        c.achado = true;
        c.seqIte = q.value(0).toInt();
        c.qtiGer = q.value(1).toInt();
        c.codCf1 = t(2);
        c.codPfa = t(3);
        c.tipPfa = t(4);
        c.ufeGer = t(5);
        c.modPfa = t(6);
        c.sitGer = t(7);
        if (!q.value(8).isNull())
            c.regTrbEmp = q.value(8).toInt();
        c.basIc1 = d(9);
        c.totIc1 = d(10);
        c.basSu1 = d(11);
        c.totSu1 = d(12);
        c.totIt1 = d(13);
        c.totFrt = d(14);
        c.totSeg = d(15);
        c.totDes = d(16);
        c.totIp1 = d(17);
        c.totGe1 = d(18);
        // The pattern is matched by code and type; a note outside the company's state takes
        // the pattern's second CFOP, an export its first one with a 7.
        QSqlQuery p = Database::exec(
            QStringLiteral("SELECT pfa.CODCF1, pfa.CODCF2, emp.SIGUFE FROM FatGer g"
                           " JOIN EstPfa pfa ON pfa.CODPFA = g.CODPFA AND pfa.TIPPFA = g.TIPPFA"
                           " LEFT JOIN GerEmp emp ON emp.CODEMP = g.CODEMP"
                           " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
            parametrosNota(m_chave));
        if (p.next()) {
            const auto tp = [&](int i) { return Database::cleaned(p.value(i)).toString().trimmed(); };
            const QString uf = c.ufeGer.toUpper();
            const QString ufEmp = tp(2).toUpper();
            if (uf == QLatin1String("EX") && !tp(0).isEmpty())
                c.cfopPadrao = QLatin1Char('7') + tp(0).mid(1);
            else if (!uf.isEmpty() && !ufEmp.isEmpty() && uf != ufEmp)
                c.cfopPadrao = tp(1);
            else
                c.cfopPadrao = tp(0);
        }
    }
    m_cabecalho = c;
}

QList<QVariantMap> ItensOutraNota::leItens() const
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota
                                     + QStringLiteral(" ORDER BY NROGE2, SEQGE2"),
                                 parametrosNota(m_chave));
    QList<QVariantMap> itens;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
        itens.append(m);
    }
    return itens;
}

QVariantMap ItensOutraNota::leItem(int nroGe2) const
{
    QVariantMap p = parametrosNota(m_chave);
    p.insert(QStringLiteral("NRO"), nroGe2);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota
                                     + QStringLiteral(" AND NROGE2 = :NRO ORDER BY SEQGE2"),
                                 p);
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
    }
    return m;
}

QVariantMap ItensOutraNota::novoItem() const
{
    const int armazenados =
        Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE ") + kOndeNota, parametrosNota(m_chave)).toInt();
    QVariantMap m;
    for (const char *c : {"ICMGE2", "IPIGE2", "LIQGE2", "BRTGE2", "QTPGE2", "VLUGE2", "CSTGE2", "BASIPI", "TOTIPI",
                          "BASICM", "TOTICM", "TOTITE", "TOTGE2", "TOTBRT", "TOTLIQ"})
        m.insert(QLatin1String(c), dv(Decimal()));
    for (const char *c : {"DESGE2", "OBSGE2", "FLASEQ"})
        m.insert(QLatin1String(c), QString());
    m.insert(QStringLiteral("CODCLP"), QStringLiteral("1"));
    m.insert(QStringLiteral("CODTAM"), QStringLiteral("UN"));
    m.insert(QStringLiteral("CODCOR"), QStringLiteral("UN"));
    m.insert(QStringLiteral("CODEMP"), m_chave.codEmp);
    m.insert(QStringLiteral("DTEGER"), m_chave.dteGer);
    m.insert(QStringLiteral("NUMGER"), m_chave.numGer);
    m.insert(QStringLiteral("CODEIT"), m_chave.codEmp);
    m.insert(QStringLiteral("CODCFO"), m_cabecalho.codCf1.isEmpty() ? m_cabecalho.cfopPadrao : m_cabecalho.codCf1);
    m.insert(QStringLiteral("SEQGE2"), m_cabecalho.seqIte + 1);
    m.insert(QStringLiteral("NROGE2"), armazenados + 1);
    return m;
}

std::optional<ErroCampo> ItensOutraNota::saiClasse(QVariantMap &item) const
{
    const QString clp = txt(item, "CODCLP");
    if (clp.isEmpty())
        return ErroCampo{textos::classeNaoEncontrada(), QStringLiteral("CODCLP")};
    if (clp == QLatin1String("8") || clp == QLatin1String("9")) {
        const QChar d = clp.front();
        item.insert(QStringLiteral("CODGRU"), QString(3, d));
        item.insert(QStringLiteral("CODSUB"), QString(4, d));
        item.insert(QStringLiteral("CODPRO"), QString(5, d));
        return std::nullopt;
    }
    if (Database::scalar(QStringLiteral("SELECT COUNT(*) FROM EstClp clp WHERE clp.CODCLP = :CLP"),
                         {{QStringLiteral("CLP"), clp}})
            .toInt()
        < 1)
        return ErroCampo{textos::classeNaoEncontrada(), QStringLiteral("CODCLP")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::saiGrupo(QVariantMap &item) const
{
    QString gru = txt(item, "CODGRU");
    if (gru.isEmpty())
        return ErroCampo{textos::grupoNaoEncontrado(), QStringLiteral("CODGRU")};
    gru = PreencheZeros(gru, 3);
    item.insert(QStringLiteral("CODGRU"), gru);
    if (gru == QLatin1String("888") || gru == QLatin1String("999"))
        return std::nullopt;
    if (Database::scalar(QStringLiteral("SELECT COUNT(*) FROM EstGru gru WHERE gru.CODGRU = :GRU"),
                         {{QStringLiteral("GRU"), gru}})
            .toInt()
        == 0)
        return ErroCampo{textos::grupoNaoEncontrado(), QStringLiteral("CODGRU")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::saiSubgrupo(QVariantMap &item) const
{
    QString sub = txt(item, "CODSUB");
    if (sub.isEmpty())
        return ErroCampo{textos::subgrupoNaoEncontrado(), QStringLiteral("CODSUB")};
    sub = PreencheZeros(sub, 4);
    item.insert(QStringLiteral("CODSUB"), sub);
    if (sub == QLatin1String("8888") || sub == QLatin1String("9999"))
        return std::nullopt;
    if (Database::scalar(QStringLiteral("SELECT COUNT(*) FROM EstSub sub WHERE sub.CODGRU = :GRU AND sub.CODSUB = :SUB"),
                         {{QStringLiteral("GRU"), txt(item, "CODGRU")}, {QStringLiteral("SUB"), sub}})
            .toInt()
        == 0)
        return ErroCampo{textos::grupoSubgrupoNaoEncontrado(), QStringLiteral("CODGRU")};
    return std::nullopt;
}

fiscal::NotaFiscalItens ItensOutraNota::notaFiscal() const
{
    fiscal::NotaFiscalItens n;
    n.codEmp = m_chave.codEmp;
    n.dteGer = m_chave.dteGer;
    n.numGer = m_chave.numGer;
    n.codPfa = m_cabecalho.codPfa;
    n.tipPfa = m_cabecalho.tipPfa;
    n.ufeGer = m_cabecalho.ufeGer;
    n.modPfa = m_cabecalho.modPfa;
    n.regTrbEmp = m_cabecalho.regTrbEmp;
    n.qtdAliqUf = m_qtdAliqUf;
    return n;
}

std::optional<ErroCampo> ItensOutraNota::saiProduto(QVariantMap &item) const
{
    QString pro = txt(item, "CODPRO");
    if (pro.isEmpty())
        return ErroCampo{fiscal::mensagens::itemNaoEncontrado(), QStringLiteral("CODPRO")};
    pro = FormataCodigo(pro);
    item.insert(QStringLiteral("CODPRO"), pro);
    if (pro == QLatin1String("88888") || pro == QLatin1String("99999"))
        return std::nullopt;
    const fiscal::PadroesFiscaisItem regras(*m_fonte);
    const fiscal::ResultadoFiscal r = m_variante == VarianteItens::NFe ? regras.produtoNfe(notaFiscal(), paraFiscal(item))
                                                                        : regras.produtoPapel(notaFiscal(), paraFiscal(item));
    deFiscal(r.item, item);
    if (r.erro)
        return ErroCampo{r.erro->mensagem, r.erro->campo};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::saiCfoItemLivre(QVariantMap &item) const
{
    if (m_variante != VarianteItens::NFe || txt(item, "CODCLP") != QLatin1String("9"))
        return std::nullopt;
    const fiscal::PadroesFiscaisItem regras(*m_fonte);
    const fiscal::ResultadoFiscal r = regras.itemLivreNfe(notaFiscal(), paraFiscal(item));
    deFiscal(r.item, item);
    if (r.erro)
        return ErroCampo{r.erro->mensagem, QStringLiteral("CODCFO")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::saiQuantidade(QVariantMap &item) const
{
    const Decimal qtp = dec(item, "QTPGE2");
    const auto total = [&] { item.insert(QStringLiteral("TOTGE2"), dv(qtp.multiplied(dec(item, "VLUGE2"), 2))); };
    if (m_variante == VarianteItens::Papel) {
        if (qtp <= Decimal())
            return ErroCampo{textos::obrigatorio(), QStringLiteral("QTPGE2")};
        total();
        return std::nullopt;
    }
    if (qtp > Decimal()) {
        total();
        return std::nullopt;
    }
    if (qtp < Decimal())
        return ErroCampo{textos::quantidadeNegativa(), QStringLiteral("QTPGE2")};
    if (txt(item, "CODCFO") == QLatin1String("1.604")) {
        item.insert(QStringLiteral("TOTGE2"), dv(Decimal()));
        return std::nullopt;
    }
    const QString modo = Database::scalar(QStringLiteral("SELECT pfa.MODPFA FROM EstPfa pfa"
                                                         " WHERE pfa.CODPFA = :COD AND pfa.TIPPFA = :TIP"),
                                          {{QStringLiteral("COD"), m_cabecalho.codPfa},
                                           {QStringLiteral("TIP"), m_cabecalho.tipPfa}})
                             .toString()
                             .trimmed();
    if (modo != QLatin1String("Complemento"))
        return ErroCampo{textos::obrigatorio(), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::confereGravacao(const QVariantMap &item, bool descricaoHabilitada) const
{
    const QString clp = txt(item, "CODCLP");
    const bool complemento = m_cabecalho.modPfa == QLatin1String("Complemento");
    const bool nfe = m_variante == VarianteItens::NFe;
    if (classeLivre(clp)) {
        if ((!nfe || descricaoHabilitada) && txt(item, "DESGE2").isEmpty())
            return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("DESGE2")};
        return std::nullopt;
    }
    if (dec(item, "VLUGE2").isZero() && (!nfe || !complemento))
        return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("VLUGE2")};
    if (dec(item, "QTPGE2").isZero() && (!nfe || (txt(item, "CODCFO") != QLatin1String("1.604") && !complemento)))
        return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::confereNota() const
{
    const QVariant sit =
        Database::scalar(QStringLiteral("SELECT COALESCE(g.SITGER, '') FROM FatGer g"
                                        " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
                         parametrosNota(m_chave));
    if (!sit.isValid())
        return ErroCampo{textos::notaNaoEncontrada(), QStringLiteral("CODCLP")};
    const QString s = sit.toString().trimmed();
    if (s == QLatin1String("Faturado") || s == QLatin1String("Cancelado"))
        return ErroCampo{textos::notaEmitida(), QStringLiteral("CODCLP")};
    return std::nullopt;
}

bool ItensOutraNota::impostosDigitaveis() const
{
    if (m_variante != VarianteItens::NFe)
        return false;
    const QString m = m_cabecalho.modPfa.trimmed();
    for (const char *modo : {"Importacao", "Importacao direta", "Complemento"})
        if (m.compare(QLatin1String(modo), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QStringList &ItensOutraNota::colunasImpostoItem()
{
    static const QStringList c{QStringLiteral("BASICM"), QStringLiteral("TOTICM"), QStringLiteral("BASIPI"),
                               QStringLiteral("TOTIPI"), QStringLiteral("BASPIS"), QStringLiteral("BASCOF"),
                               QStringLiteral("BASSUB"), QStringLiteral("TOTSUB")};
    return c;
}

bool ItensOutraNota::permiteDesoneracao(const QString &codSt2)
{
    bool ok = false;
    const int n = codSt2.trimmed().toInt(&ok);
    return ok && (n == 20 || n == 30 || n == 40 || n == 41 || n == 50 || n == 70 || n == 90);
}

void ItensOutraNota::saiSituacao(QVariantMap &item) const
{
    if (m_variante == VarianteItens::NFe && !permiteDesoneracao(txt(item, "CODST2")))
        item.insert(QStringLiteral("CODDESONERACAO"), 0);
}

ItensOutraNota::Gravacao ItensOutraNota::grava(const QVariantMap &itemDigitado, const QVariantMap &lido,
                                               const QSet<QString> &digitados)
{
    Gravacao g;
    QVariantMap item = itemDigitado;
    // A relief reason is never stored with a tax situation that allows none.
    saiSituacao(item);
    if ((g.erro = confereGravacao(item)))
        return g;
    // The tax values typed over, when the note's pattern opens them.
    QStringList impostos;
    if (impostosDigitaveis())
        for (const QString &c : colunasImpostoItem())
            if (digitados.contains(c) && item.contains(c))
                impostos << c;
    const QSet<QString> colunas = Database::tableColumns(QStringLiteral("FATGE2"));
    const bool novo = lido.isEmpty();
    int seq = 0;
    {
        TransactionScope t;
        if ((g.erro = confereNota()))
            return g;
        // A product is checked again where the write is made: a product, a company's row or a
        // stock row gone since the code was typed stops the write.
        const QString clp = txt(item, "CODCLP");
        if (!classeLivre(clp)) {
            const fiscal::ItemFiscal f = paraFiscal(item);
            std::optional<QString> recusa;
            if (!m_fonte->produto(f.codigo).achado)
                recusa = fiscal::mensagens::itemNaoEncontrado();
            else if (!m_fonte->itemEmpresa(m_chave.codEmp, f.codigo))
                recusa = fiscal::mensagens::itemNaoNaEmpresa();
            else if (m_fonte->linhasEstoque(m_chave.codEmp, f.codigo, f.codTam, f.codCor) == 0)
                recusa = fiscal::mensagens::itemNaoNoEstoque();
            if (recusa) {
                g.erro = ErroCampo{*recusa, QStringLiteral("CODPRO")};
                return g;
            }
        }
        if (novo) {
            QStringList nomes;
            QStringList marcas;
            QVariantMap p;
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                if (!colunas.contains(c) || colunasDoBanco().contains(c))
                    continue;
                nomes << c;
                marcas << QLatin1Char(':') + c;
                p.insert(c, it.value());
            }
            for (const char *c : {"CODEMP", "DTEGER", "NUMGER"}) {
                nomes << QLatin1String(c);
                marcas << QLatin1Char(':') + QLatin1String(c);
            }
            p.insert(QStringLiteral("CODEMP"), m_chave.codEmp);
            p.insert(QStringLiteral("DTEGER"), m_chave.dteGer);
            p.insert(QStringLiteral("NUMGER"), m_chave.numGer);
            QSqlQuery q = Database::exec(QStringLiteral("INSERT INTO FatGe2 (%1) VALUES (%2) RETURNING SEQGE2")
                                             .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                                         p);
            seq = q.next() ? q.value(0).toInt() : 0;
            // The database computed the taxes of the new row; the values typed over are
            // written by a statement of their own, which it keeps as written.
            if (!impostos.isEmpty()) {
                QStringList sets;
                QVariantMap pi = parametrosNota(m_chave);
                pi.insert(QStringLiteral("SEQ"), seq);
                for (const QString &c : std::as_const(impostos)) {
                    sets << c + QStringLiteral(" = :") + c;
                    pi.insert(c, item.value(c));
                }
                Database::exec(QStringLiteral("UPDATE FatGe2 SET ") + sets.join(QStringLiteral(", "))
                                   + QStringLiteral(" WHERE ") + kOndeNota + QStringLiteral(" AND SEQGE2 = :SEQ"),
                               pi);
            }
        } else {
            seq = lido.value(QStringLiteral("SEQGE2")).toInt();
            EscritaGuardada e(QStringLiteral("FatGe2"));
            e.chave(QStringLiteral("CODEMP"), m_chave.codEmp)
                .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
                .chave(QStringLiteral("NUMGER"), m_chave.numGer)
                .chave(QStringLiteral("SEQGE2"), seq);
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                if (!colunas.contains(c) || (colunasDoBanco().contains(c) && !impostos.contains(c)))
                    continue;
                e.altera(c, lido.value(c), it.value());
            }
            e.atualiza();
        }
        t.commit();
    }
    QVariantMap p = parametrosNota(m_chave);
    p.insert(QStringLiteral("SEQ"), seq);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota + QStringLiteral(" AND SEQGE2 = :SEQ"), p);
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            g.item.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
    }
    releCabecalho();
    return g;
}

void ItensOutraNota::exclui(const QVariantMap &lido)
{
    {
        TransactionScope t;
        if (const std::optional<ErroCampo> e = confereNota())
            throw DbError(e->mensagem);
        EscritaGuardada(QStringLiteral("FatGe2"))
            .chave(QStringLiteral("CODEMP"), m_chave.codEmp)
            .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
            .chave(QStringLiteral("NUMGER"), m_chave.numGer)
            .chave(QStringLiteral("SEQGE2"), lido.value(QStringLiteral("SEQGE2")))
            .exclui();
        t.commit();
    }
    releCabecalho();
}

fiscal::ItemFiscal ItensOutraNota::paraFiscal(const QVariantMap &m)
{
    fiscal::ItemFiscal f;
    f.codigo = {txt(m, "CODCLP"), txt(m, "CODGRU"), txt(m, "CODSUB"), txt(m, "CODPRO")};
    if (!txt(m, "CODTAM").isEmpty())
        f.codTam = txt(m, "CODTAM");
    if (!txt(m, "CODCOR").isEmpty())
        f.codCor = txt(m, "CODCOR");
    f.desGe2 = txt(m, "DESGE2");
    f.codSt1 = txt(m, "CODST1");
    f.codSt2 = txt(m, "CODST2");
    f.codUnd = txt(m, "CODUND");
    f.clsIpi = txt(m, "CLSIPI");
    f.codCfo = txt(m, "CODCFO");
    f.regIpi = txt(m, "REGIPI");
    f.tipIpi = txt(m, "TIPIPI");
    f.regIcm = txt(m, "REGICM");
    f.tipIcm = txt(m, "TIPICM");
    f.codStr = txt(m, "CODSTR");
    f.tipStr = txt(m, "TIPSTR");
    f.idEsticm = m.value(QStringLiteral("ID_ESTICM"));
    f.cstIpi = txt(m, "CSTIPI");
    f.cstPis = txt(m, "CSTPIS");
    f.cstCof = txt(m, "CSTCOF");
    f.trbPis = txt(m, "TRBPIS");
    f.trbCof = txt(m, "TRBCOF");
    f.aliqPis = dec(m, "ALIQPIS");
    f.aliqCof = dec(m, "ALIQCOF");
    f.perImpII = dec(m, "PERIMPII");
    f.frtIcm = txt(m, "FRTICM");
    f.segIcm = txt(m, "SEGICM");
    f.desIcm = txt(m, "DESICM");
    f.frtIpi = txt(m, "FRTIPI");
    f.segIpi = txt(m, "SEGIPI");
    f.desIpi = txt(m, "DESIPI");
    f.icmGe2 = dec(m, "ICMGE2");
    f.ipiGe2 = dec(m, "IPIGE2");
    f.qtpGe2 = dec(m, "QTPGE2");
    f.vluGe2 = dec(m, "VLUGE2");
    f.cstGe2 = dec(m, "CSTGE2");
    f.totGe2 = dec(m, "TOTGE2");
    return f;
}

void ItensOutraNota::deFiscal(const fiscal::ItemFiscal &f, QVariantMap &m)
{
    const auto s = [&](const char *c, const QString &v) { m.insert(QLatin1String(c), v); };
    const auto d = [&](const char *c, const Decimal &v) { m.insert(QLatin1String(c), dv(v)); };
    s("CODCLP", f.codigo.codClp);
    s("CODGRU", f.codigo.codGru);
    s("CODSUB", f.codigo.codSub);
    s("CODPRO", f.codigo.codPro);
    s("CODTAM", f.codTam);
    s("CODCOR", f.codCor);
    s("DESGE2", f.desGe2);
    s("CODST1", f.codSt1);
    s("CODST2", f.codSt2);
    s("CODUND", f.codUnd);
    s("CLSIPI", f.clsIpi);
    s("CODCFO", f.codCfo);
    s("REGIPI", f.regIpi);
    s("TIPIPI", f.tipIpi);
    s("REGICM", f.regIcm);
    s("TIPICM", f.tipIcm);
    s("CODSTR", f.codStr);
    s("TIPSTR", f.tipStr);
    m.insert(QStringLiteral("ID_ESTICM"), f.idEsticm);
    s("CSTIPI", f.cstIpi);
    s("CSTPIS", f.cstPis);
    s("CSTCOF", f.cstCof);
    s("TRBPIS", f.trbPis);
    s("TRBCOF", f.trbCof);
    d("ALIQPIS", f.aliqPis);
    d("ALIQCOF", f.aliqCof);
    d("PERIMPII", f.perImpII);
    s("FRTICM", f.frtIcm);
    s("SEGICM", f.segIcm);
    s("DESICM", f.desIcm);
    s("FRTIPI", f.frtIpi);
    s("SEGIPI", f.segIpi);
    s("DESIPI", f.desIpi);
    d("ICMGE2", f.icmGe2);
    d("IPIGE2", f.ipiGe2);
    d("QTPGE2", f.qtpGe2);
    d("VLUGE2", f.vluGe2);
    d("CSTGE2", f.cstGe2);
    d("TOTGE2", f.totGe2);
}

} // namespace outras
