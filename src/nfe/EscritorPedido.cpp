#include "nfe/EscritorPedido.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include <QFile>
#include <QHash>
#include <QTemporaryFile>

#include "nfe/MarcadoresNFe.h"
#include "nfe/RegrasSefaz.h"
#include "services/Funcoes.h"
#include "services/NFeUtil.h"

namespace nfe {

namespace {

const ValorCampo L; // the value of a literal field

/// The engine's value of a field's value.
fixos::ValorFixo valorFixo(const ValorCampo &v)
{
    return std::visit(
        [](const auto &x) -> fixos::ValorFixo {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Decimal>)
                return fixos::Quantia{x.units(), x.scale()};
            else
                return x;
        },
        v);
}

bool soDigitos(const QString &t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString formataCampo(const CampoPedido &campo, const ValorCampo &valor, QString *erro, int largura)
{
    return fixos::formataCampo(layoutPedido(), campo, valorFixo(valor), erro, largura);
}

QString MontadorPedido::prefixo() const
{
    return m_item > 0 ? QStringLiteral("Nota %1, item %2").arg(m_nota).arg(m_item) : QStringLiteral("Nota %1").arg(m_nota);
}

void MontadorPedido::recusa(const QString &mensagem) { m_erros.append(prefixo() + QStringLiteral(": ") + mensagem); }

void MontadorPedido::registro(const char *codigo, const QVector<ValorCampo> &valores, int larguraVariavel)
{
    // The codes are the constants of RegistrosPedido.h: one address each.
    const RegistroPedido *&r = m_porEndereco[codigo];
    if (!r)
        r = m_layout.registro(QString::fromLatin1(codigo));
    Q_ASSERT(r && r->campos.size() == valores.size());
    QVector<fixos::ValorFixo> valoresFixos;
    valoresFixos.reserve(valores.size());
    for (const ValorCampo &v : valores)
        valoresFixos.append(valorFixo(v));
    QStringList erros;
    if (!m_escritor.registro(*r, valoresFixos, erros, larguraVariavel))
        for (const QString &e : std::as_const(erros))
            m_erros.append(prefixo() + QStringLiteral(": ") + e);
}

QByteArray MontadorPedido::conteudo() const { return m_escritor.conteudo(); }

const QStringList &MontadorPedido::avisos() const { return m_escritor.avisos(); }

namespace {

using V = QVector<ValorCampo>;

ValorCampo tx(const QString &t) { return t; }
ValorCampo nu(qint64 x) { return x; }
ValorCampo vl(const Decimal &x) { return x; }

/// The state's code followed by the city's code within it; a SigNfe that already holds the
/// whole seven-digit code (the state's code first) is taken as it is.
QString codigoMunicipio(const MunicipioPedido &m)
{
    const QString uf = QString::number(m.idUf);
    const QString sig = TrimTexto(m.sigNfe);
    return sig.size() == 7 && sig.startsWith(uf) ? sig : uf + sig;
}

QString telefone(const QString &prefixo, const QString &fone)
{
    const QString p = SoNumeros(TrimTexto(prefixo));
    return p.isEmpty() ? SoNumeros(fone) : p + SoNumeros(TrimTexto(fone));
}

QString logradouro(const QString &tipo, const QString &rua)
{
    const QString t = TrimTexto(tipo);
    return t.isEmpty() ? rua : t + u' ' + rua;
}

/// CNPJ and CPF fields of a document number, told apart by its count of digits (11: CPF).
std::pair<QString, QString> cnpjCpf(const QString &documento)
{
    const QString dig = SoNumeros(documento);
    return dig.size() == 11 ? std::pair{QString(), dig} : std::pair{dig, QString()};
}

bool difere(const QString &a, const QString &b) { return TrimTexto(a) != TrimTexto(b); }

/// The delivery place goes when it differs from the billing address; a commercial or other-type
/// note's also needs its postal code, an RMA note's goes without one.
bool temEntrega(const NotaPedido &n)
{
    if (n.familia != FamiliaPedido::Rma && TrimTexto(n.entrega.cep).isEmpty())
        return false;
    const EnderecoPedido &e = n.entrega, &c = n.cobranca;
    return difere(e.cep, c.cep) || difere(e.tipoLogradouro, c.tipoLogradouro) || difere(e.logradouro, c.logradouro)
        || difere(e.complemento, c.complemento) || difere(e.numero, c.numero) || difere(e.bairro, c.bairro)
        || difere(e.cidade, c.cidade) || difere(e.uf, c.uf);
}

QString codigoProduto(const ItemPedido &i, const ConfiguracaoPedido &c)
{
    if (c.impRef && !TrimTexto(i.referencia).isEmpty())
        return TrimTexto(i.referencia);
    if (c.suprimirZeros != 0)
        return QStringLiteral("%1.%2.%3").arg(TrimTexto(i.codGru).toInt()).arg(TrimTexto(i.codSub).toInt()).arg(TrimTexto(i.codPro).toInt());
    return i.codClp + i.codGru + i.codSub + i.codPro;
}

/// A lot goes under the item of its product; when both know the item it was entered for, only
/// under that one, so a product on two items does not get its lots twice.
bool doItem(const LotePedido &l, const ItemPedido &i)
{
    return l.codClp == i.codClp && l.codGru == i.codGru && l.codSub == i.codSub && l.codPro == i.codPro
        && (l.seqPe2 == 0 || i.seqPe2 == 0 || l.seqPe2 == i.seqPe2);
}

QString reais(const Decimal &v) { return QStringLiteral("R$ ") + v.rounded(2).toString().replace(u'.', u','); }

QString informacoesAdicionais(const NotaPedido &n)
{
    // Markers left in the texts (typed after the observation step, or in the NF-e data editor)
    // take the totals the request sends.
    TotaisMarcadores tm;
    tm.totGer = n.totNota;
    tm.basSub = n.basSub;
    tm.totSub = n.totSub;
    tm.basIpi = n.basIpi;
    tm.totIpi = n.totIpi;
    tm.totFat = n.totProdutos;
    tm.aliqCred = n.aliqCredSn;
    tm.basIcm = n.basIcms;
    tm.totIcm = n.totIcms;
    auto limpo = [&](const QString &obs) { return TrimTexto(LimpaTextoXML(linhaUnica(substituiMarcadores(obs, tm)))); };
    QString linhas;
    for (const QString &o : n.observacoes)
        if (const QString l = limpo(o); !l.isEmpty())
            linhas += u' ' + l;
    // The order's remark goes first, unless the observation step already put it into the lines.
    QString t;
    const QString remark = limpo(n.observacao);
    if (!remark.isEmpty() && !linhas.simplified().contains(remark.simplified()))
        t += u' ' + remark;
    t += linhas;
    if (n.totFcpUfDest > Decimal(0))
        t = QStringLiteral("Total do ICMS relativo ao Fundo de Combate à Pobreza: ") + reais(n.totFcpUfDest) + QStringLiteral("; ") + t;
    if (n.totIcmsUfDest > Decimal(0))
        t = QStringLiteral("Total do ICMS Interestadual para a UF de destino: ") + reais(n.totIcmsUfDest) + QStringLiteral("; ") + t;
    if (n.totIcmsUfRemet > Decimal(0))
        t = QStringLiteral("Total do ICMS Interestadual para a UF do remetente: ") + reais(n.totIcmsUfRemet) + QStringLiteral("; ") + t;
    return t;
}

/// The places of the ANP description, the product record's last field: its 80, or the length
/// of a longer description as the field writes it (folded and escaped), up to the field's widest.
int larguraDescricaoAnp(const QString &descricao)
{
    const CampoPedido &f = registroPedido(QString::fromLatin1(reg::Produto))->campos.at(32);
    const int n = TrimTexto(descricao).isEmpty() ? 0 : int(layoutPedido().limpaTexto(linhaUnica(descricao)).size());
    return qBound(f.larguraMinima, n, f.largura);
}

/// The operation's destination (idDest) by the note's CFOP as the request's two digits ("01",
/// "02", "03"); empty for a CFOP that does not start with a digit.
QString destinoOperacao(const QString &cfop)
{
    const QString d = destinoPorCfop(cfop);
    return d.isEmpty() ? d : QLatin1Char('0') + d;
}

/// Whether item `i` carries the ICMS for the destination state (QV2207): with the setting
/// "Realiza Calculo do DIFAL" on (FLGDIFAL not "N"), on an interstate operation with a final
/// consumer who is not a contributor of the ICMS, the only one the authority takes the group
/// in (it refuses it elsewhere); and, where the authority does not ask for it (a shipment, a
/// return, an issuer of the Simples Nacional), only with values: the NF-e program refuses a
/// group of zeros, which an other-type note, without those values, would always send.
bool levaIcmsUfDestino(const NotaPedido &n, const ItemPedido &i, const ConfiguracaoPedido &c)
{
    if (TrimTexto(c.flgDifal) == QLatin1String("N") || n.consumidorFinal != 1
        || destinoOperacao(n.cfop) != QLatin1String("02")
        || indicadorIE(n.destinatario.inscricaoEstadual, n.destinatario.indicadorIE) != QLatin1String("9"))
        return false;
    if (pedeIcmsUfDestino(n.emitente.simplesNacional, n.finalidade, i.cfop))
        return true;
    for (const Decimal *v : {&i.basUfDest, &i.aliqFcpUfDest, &i.aliqIcmsUfDest, &i.aliqIcmsInter, &i.aliqIcmsInterPart,
                             &i.totFcpUfDest, &i.totIcmsUfDest, &i.totIcmsUfRemet})
        if (!v->isZero())
            return true;
    return false;
}

void itens(MontadorPedido &m, const NotaPedido &n, const ConfiguracaoPedido &c)
{
    const CampoPedido &campoFci = registroPedido(QString::fromLatin1(reg::Produto))->campos.at(31);
    for (const ItemPedido &i : n.itens) {
        m.setItem(i.numero);
        if (!i.temProduto) {
            m.recusa(QStringLiteral("o produto %1%2%3%4 não tem cadastro de produto (EstPro)")
                         .arg(i.codClp, i.codGru, i.codSub, i.codPro));
            continue;
        }
        const qint64 nro = i.numero;
        m.registro(reg::Produto,
                   V{L, nu(nro), tx(codigoProduto(i, c)), tx(i.eanEmbalagem),
                     tx(LimpaBordas(LimpaTextoXML(linhaUnica(i.descricao)))), tx(TrimTexto(i.ncm)), L, L, tx(i.cfop),
                     tx(i.unidade), vl(i.quantidade), vl(i.valorUnitario), vl(i.total), tx(i.eanProduto), tx(i.unidade),
                     vl(i.quantidade), vl(i.valorUnitario), vl(i.frete), vl(i.seguro), vl(i.outras),
                     vl(i.desconto + i.descontoIncondicional), L, L, L, L, vl(i.tributosAproximados), tx(i.pedidoCompra),
                     tx(i.itemPedidoCompra), tx(i.cest), tx(i.codigoAnp), tx(i.codif), tx(i.fci), tx(i.descricaoAnp)},
                   larguraDescricaoAnp(i.descricaoAnp));
        QString obs = TrimTexto(linhaUnica(i.observacao));
        QString erro;
        const QString fci = formataCampo(campoFci, tx(i.fci), &erro);
        if (erro.isEmpty() && !TrimTexto(fci).isEmpty())
            obs += fci;
        m.registro(reg::InfAdicProduto, V{L, tx(obs)});
        for (const auto *lista : {&n.lotes, &n.medicamentos})
            for (const LotePedido &l : *lista)
                if (doItem(l, i))
                    m.registro(lista == &n.lotes ? reg::Lote : reg::Medicamento,
                               V{L, tx(l.numero), vl(l.quantidade), l.fabricacao, l.validade, vl(l.precoMaximo)});
        const QString origem = TrimTexto(i.origem).left(1);
        m.registro(reg::ICMS,
                   V{L, nu(nro), tx(origem), tx(TrimTexto(i.situacao)), L, vl(i.redIcms), vl(i.basIcms), vl(i.aliqIcms),
                     vl(i.totIcms), vl(i.basSub), vl(i.aliqSub), vl(i.margemSub), vl(i.totSub), vl(i.icmsDesonerado),
                     nu(i.motivoDesoneracao), vl(i.aliqCredSn), vl(i.valorCredSn)},
                   n.emitente.simplesNacional ? 3 : 2);
        if (levaIcmsUfDestino(n, i, c))
            m.registro(reg::ICMSUFDestino,
                       V{L, vl(i.basUfDest), vl(i.aliqFcpUfDest), vl(i.aliqIcmsUfDest), vl(i.aliqIcmsInter),
                         vl(i.aliqIcmsInterPart), vl(i.totFcpUfDest), vl(i.totIcmsUfDest), vl(i.totIcmsUfRemet)});
        const QString cstIpi = TrimTexto(i.cstIpi);
        m.registro(reg::IPI, V{L, nu(nro), tx(i.trbIpi), vl(i.basIpi), vl(i.aliqIpi), vl(i.totIpi), tx(cstIpi)},
                   int(cstIpi.size()));
        m.registro(reg::PISCOFINS,
                   V{L, nu(nro), tx(TrimTexto(i.cstPis)), tx(n.trbPis), vl(i.basPis), vl(i.aliqPis), vl(i.totPis),
                     tx(TrimTexto(i.cstCofins)), tx(n.trbCofins), vl(i.basCofins), vl(i.aliqCofins), vl(i.totCofins)});
    }
    m.setItem(0);
}

/// A value preceded by as many "0" as it falls short of `w` characters (a longer one whole:
/// the field then refuses it rather than send a different document).
QString zerosAEsquerda(const QString &valor, int w) { return valor.size() >= w ? valor : QString(w - valor.size(), u'0') + valor; }

/// The documents an other-type note refers to, right after its identification.
void referencias(MontadorPedido &m, const NotaPedido &n)
{
    for (const ReferenciaPedido &r : n.referencias) {
        const QString chave = TrimTexto(r.chave);
        // Characters 3 to 6 of the key: the year and month of the note referred to.
        const QString anoMes = !TrimTexto(r.anoMes).isEmpty() ? zerosAEsquerda(TrimTexto(r.anoMes), 4)
                               : chave.size() >= 6                ? chave.mid(2, 4)
                                                                  : zerosAEsquerda(chave.mid(2), 4);
        m.registro(reg::DocReferenciado,
                   V{L, tx(zerosAEsquerda(chave, 44)), tx(zerosAEsquerda(TrimTexto(r.uf), 2)),
                     tx(zerosAEsquerda(TrimTexto(r.modelo), 2)), tx(anoMes), tx(zerosAEsquerda(TrimTexto(r.serie), 3)),
                     tx(zerosAEsquerda(SoNumeros(r.cnpj), 14)), tx(zerosAEsquerda(TrimTexto(r.numero), 9)),
                     tx(r.modeloEcf), tx(r.numeroEcf), tx(r.numeroCoo), tx(r.tipoImpressaoEcf)});
    }
}

/// An other-type note's product code: the commercial rule, and the generic codes of the suite
/// ("8888888888888", "9999999999999") named by the item's CFOP.
QString codigoProdutoOutras(const ItemPedido &i, const ConfiguracaoPedido &c)
{
    const QString codigo = TrimTexto(codigoProduto(i, c));
    if (codigo == QLatin1String("8888888888888") || codigo == QLatin1String("9999999999999"))
        return QStringLiteral("CFOP") + SoNumeros(i.cfop);
    return codigoProduto(i, c);
}

/// The item's text: its reference, its observation and the product's printed text.
QString textoItemOutras(const ItemPedido &i)
{
    QString t;
    if (!TrimTexto(i.referencia).isEmpty())
        t = QStringLiteral("Ref: ") + i.referencia + u' ';
    t += TrimTexto(i.observacao) + QStringLiteral(" - ") + TrimTexto(i.textoImpressao);
    t = TrimTexto(t).left(500);
    t.replace(u'\r', u' ');
    t.remove(u'\n');
    return t;
}

void itensOutras(MontadorPedido &m, const NotaPedido &n, const ConfiguracaoPedido &c)
{
    const bool complemento = n.finalidade == QLatin1String("2");
    for (const ItemPedido &i : n.itens) {
        m.setItem(i.numero);
        const qint64 nro = i.numero;
        const QString unidade = complemento ? QStringLiteral("R$") : i.unidade;
        m.registro(reg::Produto,
                   V{L, nu(nro), tx(codigoProdutoOutras(i, c)), tx(i.eanEmbalagem),
                     tx(LimpaBordas(LimpaTextoXML(linhaUnica(i.descricao)))), tx(TrimTexto(i.ncm)), L, L, tx(i.cfop),
                     tx(unidade), vl(i.quantidade), vl(i.valorUnitario), vl(i.total), tx(i.eanProduto), tx(unidade),
                     vl(i.quantidade), vl(i.valorUnitario), vl(i.frete), vl(i.seguro), vl(i.outras),
                     vl(i.descontoIncondicional), vl(i.baseImportacao), vl(i.impostoImportacao), vl(i.despesasAduaneiras),
                     vl(i.iof), vl(i.tributosAproximados)});
        m.registro(reg::InfAdicProduto, V{L, tx(textoItemOutras(i))});
        for (const DeclaracaoPedido &d : i.declaracoes) {
            // A date the declaration does not have is refused: no "30/12/1899" goes to the NF-e.
            if (!d.registro.isValid())
                m.recusa(QStringLiteral("a declaração de importação %1 não tem data de registro").arg(TrimTexto(d.numero)));
            if (!d.desembaraco.isValid())
                m.recusa(QStringLiteral("a declaração de importação %1 não tem data de desembaraço").arg(TrimTexto(d.numero)));
            m.registro(reg::DI, V{L, tx(TrimTexto(d.numero)), d.registro, tx(TrimTexto(d.local)), tx(TrimTexto(d.uf)),
                                  d.desembaraco, tx(TrimTexto(d.exportador))});
            for (const AdicaoPedido &a : d.adicoes)
                m.registro(reg::AdicaoDI, V{L, tx(TrimTexto(a.sequencia)), tx(TrimTexto(a.adicao)),
                                             tx(TrimTexto(a.fabricante)), vl(a.desconto)});
        }
        m.registro(reg::ICMS,
                   V{L, nu(nro), tx(TrimTexto(i.origem).left(1)), tx(TrimTexto(i.situacao)), L, vl(i.redIcms), vl(i.basIcms),
                     vl(i.aliqIcms), vl(i.totIcms), vl(i.basSub), vl(i.aliqSub), vl(i.margemSub), vl(i.totSub),
                     vl(i.icmsDesonerado), nu(i.motivoDesoneracao)},
                   n.emitente.simplesNacional ? 3 : 2);
        if (levaIcmsUfDestino(n, i, c))
            m.registro(reg::ICMSUFDestino,
                       V{L, vl(i.basUfDest), vl(i.aliqFcpUfDest), vl(i.aliqIcmsUfDest), vl(i.aliqIcmsInter),
                         vl(i.aliqIcmsInterPart), vl(i.totFcpUfDest), vl(i.totIcmsUfDest), vl(i.totIcmsUfRemet)});
        const QString cstIpi = TrimTexto(i.cstIpi);
        m.registro(reg::IPI, V{L, nu(nro), tx(i.trbIpi), vl(i.basIpi), vl(i.aliqIpi), vl(i.totIpi), tx(cstIpi)},
                   int(cstIpi.size()));
        m.registro(reg::PISCOFINS,
                   V{L, nu(nro), tx(SoNumeros(TrimTexto(i.cstPis))), tx(i.trbPisItem), vl(i.basPis), vl(i.aliqPis),
                     vl(i.totPis), tx(SoNumeros(TrimTexto(i.cstCofins))), tx(i.trbCofinsItem), vl(i.basCofins),
                     vl(i.aliqCofins), vl(i.totCofins)});
    }
    m.setItem(0);
}

/// An RMA note's product code: the item's reference when the settings say so and it has one,
/// else the product's code.
QString codigoProdutoRma(const ItemPedido &i, const ConfiguracaoPedido &c)
{
    if (c.impRef && !TrimTexto(i.referencia).isEmpty())
        return TrimTexto(i.referencia);
    return i.codClp + i.codGru + i.codSub + i.codPro;
}

/// An RMA item's text: its observation and the product's printed text.
QString textoItemRma(const ItemPedido &i)
{
    QString t = TrimTexto(TrimTexto(i.observacao) + QStringLiteral(" - ") + TrimTexto(i.textoImpressao)).left(500);
    t.replace(u'\r', u' ');
    t.remove(u'\n');
    return t;
}

/// An RMA note's items: the product up to its discount (the note's other expenses per item in
/// "outras despesas"), the item's text, the ICMS up to the substitution's value, the IPI with the
/// note's situation and the PIS and COFINS with the note's situations, codes and rates over the
/// item's total less its other expenses.
void itensRma(MontadorPedido &m, const NotaPedido &n, const ConfiguracaoPedido &c)
{
    for (const ItemPedido &i : n.itens) {
        m.setItem(i.numero);
        const qint64 nro = i.numero;
        m.registro(reg::Produto,
                   V{L, nu(nro), tx(codigoProdutoRma(i, c)), tx(i.eanEmbalagem),
                     tx(LimpaBordas(LimpaTextoXML(linhaUnica(i.descricao)))), tx(SoNumeros(i.ncm)), L, L,
                     tx(SoNumeros(i.cfop)), tx(i.unidade), vl(i.quantidade), vl(i.valorUnitario), vl(i.total),
                     tx(i.eanProduto), tx(i.unidade), vl(i.quantidade), vl(i.valorUnitario), vl(i.frete), vl(i.seguro),
                     vl(i.outras), vl(i.desconto)});
        m.registro(reg::InfAdicProduto, V{L, tx(textoItemRma(i))});
        m.registro(reg::ICMS,
                   V{L, nu(nro), tx(TrimTexto(i.origem).left(1)), tx(TrimTexto(i.situacao)), L, vl(i.redIcms),
                     vl(i.basIcms), vl(i.aliqIcms), vl(i.totIcms), vl(i.basSub), vl(i.aliqSub), vl(i.margemSub),
                     vl(i.totSub)},
                   n.emitente.simplesNacional ? 3 : 2);
        const QString cstIpi = TrimTexto(i.cstIpi);
        m.registro(reg::IPI, V{L, nu(nro), tx(i.trbIpi), vl(i.basIpi), vl(i.aliqIpi), vl(i.totIpi), tx(cstIpi)},
                   int(cstIpi.size()));
        m.registro(reg::PISCOFINS,
                   V{L, nu(nro), tx(i.cstPis), tx(n.trbPis), vl(i.basPis), vl(i.aliqPis), vl(i.totPis),
                     tx(i.cstCofins), tx(n.trbCofins), vl(i.basCofins), vl(i.aliqCofins), vl(i.totCofins)});
    }
    m.setItem(0);
}

/// An other-type note's additional information: its observation lines, each folded and
/// stripped at its ends, one after the other.
QString informacoesOutras(const NotaPedido &n)
{
    QString t;
    for (const QString &o : n.observacoes) {
        const QString l = LimpaTextoXML(linhaUnica(o));
        if (!TrimTexto(l).isEmpty())
            t += LimpaBordas(l);
    }
    return TrimTexto(t.left(2000));
}

/// A return item's text: its observation, the substitution's base and value of a CFOP of
/// substitution (the sale's "5.405", "6.405", or the return's of a sale under substitution,
/// 1.410 / 1.411 / 2.410 / 2.411), the product's printed text; at most 500 characters, carriage
/// returns as blanks and line feeds left out.
QString textoItemDevolucao(const ItemPedido &i)
{
    QString t = TrimTexto(i.observacao);
    const QString cfop = TrimTexto(i.cfop);
    const QString d = SoNumeros(cfop);
    const bool retornoSt = d.size() == 4 && (d.at(0) == u'1' || d.at(0) == u'2')
                           && (d.mid(1) == QLatin1String("410") || d.mid(1) == QLatin1String("411"));
    if (cfop == QLatin1String("5.405") || cfop == QLatin1String("6.405") || retornoSt) {
        const RegistroPedido *icms = registroPedidoDevolucao(QString::fromLatin1(reg::ICMS));
        QString erro;
        t += QStringLiteral(" ValorBase: ") + fixos::formataCampo(layoutPedidoDevolucao(), icms->campos.at(9), valorFixo(vl(i.basSub)), &erro)
            + QStringLiteral(" Valor St.: ") + fixos::formataCampo(layoutPedidoDevolucao(), icms->campos.at(12), valorFixo(vl(i.totSub)), &erro);
    }
    t += QStringLiteral(" - ") + TrimTexto(i.textoImpressao);
    t = TrimTexto(t).left(500);
    t.replace(u'\r', u' ');
    t.remove(u'\n');
    return t;
}

/// The request of a return's entry note (FatDev), in its own field lists: the payment indicator
/// from the note's financial posting alone, the delivery place whenever it differs from the
/// billing address, the items in their order with the return's PIS and COFINS rules and IPI
/// situation, the carrier's documents as zeros without a carrier, the invoice when the note
/// posts to finance, its observation lines.
ResultadoPedido montaRequisicaoDevolucao(const NotaPedido &n, const ConfiguracaoPedido &config)
{
    const EmitentePedido &e = n.emitente;
    MontadorPedido m(n.numero, layoutPedidoDevolucao());

    const QString chave = TrimTexto(n.chave);
    const bool chaveValida = chave.size() == 44 && soDigitos(chave);
    if (!chaveValida)
        m.recusa(QStringLiteral("a chave de acesso \"%1\" não tem 44 dígitos").arg(chave));
    m.registro(reg::Cabecalho, V{L, tx(e.sigUf), tx(chaveValida ? chave : QString(44, u'0')), nu(n.lote)});
    if (e.municipio.idUf < 10 || e.municipio.idUf > 99)
        m.recusa(QStringLiteral("o estado do emitente não tem código de dois algarismos (GerEmp.Id_FinUfe: %1)").arg(e.municipio.idUf));
    const QString indPag = TrimTexto(n.integraFinanceiro) == QLatin1String("Nao") ? QStringLiteral("2") : QStringLiteral("1");
    m.registro(reg::Identificacao,
               V{L, nu(e.municipio.idUf), tx(chave.mid(34, 9).leftJustified(9, u'0')), tx(n.naturezaOperacao), tx(indPag),
                 L, L, nu(n.numero), n.emissao, L, L, tx(codigoMunicipio(e.municipio)), L, L,
                 tx(chaveValida ? chave.mid(43, 1) : QStringLiteral("0")), tx(TrimTexto(config.ambiente)), L, L, L, L});
    // A return of goods (purpose 4) names the sale it returns.
    referencias(m, n);

    const auto [cnpjEmitente, cpfEmitente] = cnpjCpf(e.cnpj);
    m.registro(reg::Emitente,
               V{L, tx(cnpjEmitente), tx(cpfEmitente), tx(e.nome), tx(e.fantasia), tx(logradouro(e.tipoLogradouro, e.logradouro)),
                 tx(e.numero), tx(e.complemento), tx(e.bairro), tx(codigoMunicipio(e.municipio)), tx(e.municipio.nome),
                 tx(e.sigUf), tx(e.cep), nu(e.idPais), tx(e.nomePais), tx(telefone(e.prefixoFone, e.fone)),
                 tx(e.inscricaoEstadual), tx(n.inscricaoSubstituto), L, L, L});

    const DestinatarioPedido &dst = n.destinatario;
    const EnderecoPedido &cob = n.cobranca;
    const auto [cnpjCliente, cpfCliente] = cnpjCpf(dst.cnpj);
    m.registro(reg::Destinatario,
               V{L, tx(cnpjCliente), tx(cpfCliente), tx(dst.nome), tx(logradouro(cob.tipoLogradouro, cob.logradouro)),
                 tx(cob.numero), tx(cob.complemento), tx(cob.bairro), tx(codigoMunicipio(cob.municipio)), tx(cob.municipio.nome),
                 tx(cob.uf), tx(cob.cep), nu(dst.idPais), tx(dst.nomePais), tx(telefone(dst.prefixoFone, dst.fone)),
                 tx(dst.inscricaoEstadual), tx(dst.suframa)});
    // The delivery place goes whenever an address pair differs, its postal code blank or not.
    const EnderecoPedido &ent = n.entrega;
    if (difere(ent.cep, cob.cep) || difere(ent.tipoLogradouro, cob.tipoLogradouro) || difere(ent.logradouro, cob.logradouro)
        || difere(ent.complemento, cob.complemento) || difere(ent.numero, cob.numero) || difere(ent.bairro, cob.bairro)
        || difere(ent.cidade, cob.cidade) || difere(ent.uf, cob.uf))
        m.registro(reg::Entrega,
                   V{L, tx(TrimTexto(n.cnpjEntrega).isEmpty() ? cnpjCliente : n.cnpjEntrega),
                     tx(logradouro(ent.tipoLogradouro, ent.logradouro)), tx(ent.numero), tx(ent.complemento), tx(ent.bairro),
                     tx(codigoMunicipio(ent.municipio)), tx(ent.municipio.nome), tx(ent.uf)});

    for (const ItemPedido &i : n.itens) {
        m.setItem(i.numero);
        const qint64 nro = i.numero;
        m.registro(reg::Produto,
                   V{L, nu(nro), tx(codigoProduto(i, config)), tx(i.eanEmbalagem),
                     tx(LimpaBordas(LimpaTextoXML(linhaUnica(i.descricao)))), tx(TrimTexto(i.ncm)), L, L, tx(i.cfop),
                     tx(i.unidade), vl(i.quantidade), vl(i.valorUnitario), vl(i.total), tx(i.eanProduto), tx(i.unidade),
                     vl(i.quantidade), vl(i.valorUnitario), vl(i.frete), vl(i.seguro), vl(i.outras), vl(i.desconto)});
        m.registro(reg::InfAdicProduto, V{L, tx(textoItemDevolucao(i))});
        m.registro(reg::ICMS,
                   V{L, nu(nro), tx(TrimTexto(i.origem).left(1)), tx(TrimTexto(i.situacao)), L, vl(i.redIcms), vl(i.basIcms),
                     vl(i.aliqIcms), vl(i.totIcms), vl(i.basSub), vl(i.aliqSub), vl(i.margemSub), vl(i.totSub)},
                   e.simplesNacional ? 3 : 2);
        const QString cstIpi = TrimTexto(i.cstIpi);
        m.registro(reg::IPI, V{L, nu(nro), tx(i.trbIpi), vl(i.basIpi), vl(i.aliqIpi), vl(i.totIpi), tx(cstIpi)},
                   int(cstIpi.size()));
        m.registro(reg::PISCOFINS,
                   V{L, nu(nro), tx(SoNumeros(TrimTexto(i.cstPis))), tx(n.trbPis), vl(i.basPis), vl(i.aliqPis), vl(i.totPis),
                     tx(SoNumeros(TrimTexto(i.cstCofins))), tx(n.trbCofins), vl(i.basCofins), vl(i.aliqCofins),
                     vl(i.totCofins)});
    }
    m.setItem(0);

    m.registro(reg::Totais,
               V{L, vl(n.basIcms), vl(n.totIcms), vl(n.basSub), vl(n.totSub), vl(n.totProdutos), vl(n.frete), vl(n.seguro),
                 vl(n.desconto), L, vl(n.totIpi), vl(n.totPis), vl(n.totCofins), vl(n.outras), vl(n.totNota)});

    // Without a carrier the documents go as zeros; a carrier's number without its name is refused.
    const auto [cnpjTra, cpfTra] = cnpjCpf(n.cnpjTransportadora);
    if (TrimTexto(n.nomeTransportadora).isEmpty() && !(cnpjTra + cpfTra).isEmpty())
        m.recusa(QStringLiteral("a transportadora tem CNPJ/CPF (%1) mas não tem nome").arg(n.cnpjTransportadora));
    const QString tipoTra = TrimTexto(n.tipoLogradouroTransportadora);
    const QString enderecoTra = tipoTra.isEmpty() ? n.logradouroTransportadora : tipoTra + u' ' + n.logradouroTransportadora;
    if (TrimTexto(n.tipoFrete).isEmpty())
        m.recusa(QStringLiteral("a modalidade do frete (TIPFRT) não foi informada"));
    m.registro(reg::Transporte,
               V{L, tx(n.tipoFrete), tx(cnpjTra), tx(cpfTra), tx(n.nomeTransportadora), tx(n.inscricaoTransportadora),
                 tx(enderecoTra), tx(n.municipioTransportadora), tx(n.ufTransportadora), nu(n.volumes), tx(n.especie),
                 tx(n.marca), vl(n.pesoLiquido), vl(n.pesoBruto), tx(n.numeracao)});
    if (TrimTexto(n.integraFinanceiro) == QLatin1String("Sim"))
        m.registro(reg::Fatura, V{L, nu(n.numero), vl(n.totNota), L, vl(n.totNota)});
    m.registro(reg::InfAdicionais, V{L, tx(informacoesOutras(n))});

    ResultadoPedido r;
    r.erros = m.erros();
    r.avisos = m.avisos();
    if (r.erros.isEmpty())
        r.conteudo = m.conteudo();
    return r;
}

/// The request of a note of either family: the records they share written once, each family's
/// own fields and records where they differ.
ResultadoPedido montaRequisicao(const NotaPedido &nota, const ConfiguracaoPedido &config,
                                const std::optional<ContingenciaPedido> &contingencia, FamiliaPedido familia)
{
    const NotaPedido &n = nota;
    const EmitentePedido &e = n.emitente;
    const bool outras = familia == FamiliaPedido::Outras;
    const bool rma = familia == FamiliaPedido::Rma;
    MontadorPedido m(n.numero, layoutPedidoFamilia(familia));

    const QString chave = TrimTexto(n.chave);
    const bool chaveValida = chave.size() == 44 && soDigitos(chave);
    if (!chaveValida)
        m.recusa(QStringLiteral("a chave de acesso \"%1\" não tem 44 dígitos").arg(chave));
    m.registro(reg::Cabecalho, V{L, tx(e.sigUf), tx(chaveValida ? chave : QString(44, u'0')), nu(n.lote)});
    if (contingencia)
        m.registro(reg::Contingencia, V{L, contingencia->momento, tx(contingencia->justificativa)});

    if (e.municipio.idUf < 10 || e.municipio.idUf > 99)
        m.recusa(QStringLiteral("o estado do emitente não tem código de dois algarismos (GerEmp.Id_FinUfe: %1)").arg(e.municipio.idUf));

    QString indPag;
    if (TrimTexto(n.integraFinanceiro) == QLatin1String("Nao")) {
        indPag = QStringLiteral("2");
    } else if (rma) {
        indPag = QStringLiteral("1");
    } else {
        qint64 prazos = 0;
        for (const ParcelaPedido &p : n.parcelas)
            prazos += p.prazo;
        indPag = prazos > 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
    const QString destino = destinoOperacao(n.cfop);
    if (destino.isEmpty() && !rma) // an RMA note's request has no destination field
        m.recusa(QStringLiteral("o CFOP da nota (CodCf1) \"%1\" não começa por um algarismo").arg(n.cfop));
    m.registro(reg::Identificacao,
               V{L, nu(e.municipio.idUf), tx(chave.mid(34, 9).leftJustified(9, u'0')), tx(n.naturezaOperacao), tx(indPag),
                 L, L, nu(n.numero), n.emissao, L, outras ? tx(n.saida ? QStringLiteral("1") : QStringLiteral("0")) : L,
                 tx(codigoMunicipio(e.municipio)), L, L,
                 tx(chaveValida ? chave.mid(43, 1) : QStringLiteral("0")), tx(TrimTexto(config.ambiente)),
                 outras ? tx(n.finalidade) : L, L, L, L,
                 tx(destino.isEmpty() ? QStringLiteral("02") : destino), nu(n.consumidorFinal), nu(n.presenca)}
                   .mid(0, rma ? 20 : 23));
    if (outras)
        referencias(m, n);

    const auto [cnpjEmitente, cpfEmitente] = cnpjCpf(e.cnpj);
    m.registro(reg::Emitente,
               V{L, tx(cnpjEmitente), tx(cpfEmitente), tx(e.nome), tx(e.fantasia), tx(logradouro(e.tipoLogradouro, e.logradouro)),
                 tx(e.numero), tx(e.complemento), tx(e.bairro), tx(codigoMunicipio(e.municipio)), tx(e.municipio.nome),
                 tx(e.sigUf), tx(e.cep), nu(e.idPais), tx(e.nomePais), tx(telefone(e.prefixoFone, e.fone)),
                 tx(e.inscricaoEstadual), tx(n.inscricaoSubstituto), L, L, L}.mid(0, outras ? 20 : 21));

    const DestinatarioPedido &dst = n.destinatario;
    const EnderecoPedido &cob = n.cobranca;
    const auto [cnpjCliente, cpfCliente] = cnpjCpf(dst.cnpj);
    V destinatario{L, tx(cnpjCliente), tx(cpfCliente), tx(dst.nome), tx(logradouro(cob.tipoLogradouro, cob.logradouro)),
                   tx(cob.numero), tx(cob.complemento), tx(cob.bairro), tx(codigoMunicipio(cob.municipio)),
                   tx(cob.municipio.nome), tx(cob.uf), tx(cob.cep), nu(dst.idPais), tx(dst.nomePais),
                   tx(telefone(dst.prefixoFone, dst.fone)), tx(dst.inscricaoEstadual), tx(dst.suframa), tx(dst.estrangeiro),
                   tx(indicadorIE(dst.inscricaoEstadual, dst.indicadorIE)), tx(dst.inscricaoMunicipal), tx(dst.emailXml)};
    if (rma) // the supplier: no SUFRAMA registration (nine blanks) and nothing after it
        destinatario = destinatario.mid(0, 16) << L;
    m.registro(reg::Destinatario, destinatario);
    if (temEntrega(n)) {
        const EnderecoPedido &ent = n.entrega;
        m.registro(reg::Entrega,
                   V{L, tx(TrimTexto(n.cnpjEntrega).isEmpty() ? cnpjCliente : n.cnpjEntrega),
                     tx(logradouro(ent.tipoLogradouro, ent.logradouro)), tx(ent.numero), tx(ent.complemento), tx(ent.bairro),
                     tx(codigoMunicipio(ent.municipio)), tx(ent.municipio.nome), tx(ent.uf)});
    }

    if (outras)
        itensOutras(m, n, config);
    else if (rma)
        itensRma(m, n, config);
    else
        itens(m, n, config);

    // An other-type note sends its unconditional discount alone, and its import tax.
    m.registro(reg::Totais,
               V{L, vl(n.basIcms), vl(n.totIcms), vl(n.basSub), vl(n.totSub), vl(n.totProdutos), vl(n.frete), vl(n.seguro),
                 vl(outras ? n.descontoIncondicional : n.desconto + n.descontoIncondicional),
                 outras ? vl(n.totImportacao) : L, vl(n.totIpi), vl(n.totPis), vl(n.totCofins), vl(n.outras),
                 vl(n.totNota), vl(n.tributosAproximados), vl(n.icmsDesonerado), vl(n.totFcpUfDest), vl(n.totIcmsUfDest),
                 vl(n.totIcmsUfRemet)}
                   .mid(0, rma ? 15 : 20));

    // Without a carrier both document fields go blank (zeros in an other-type note); a carrier's
    // number without its name is refused.
    const bool semTransportadora = TrimTexto(n.nomeTransportadora).isEmpty() && !outras && !rma;
    const auto [cnpjTra, cpfTra] = cnpjCpf(n.cnpjTransportadora);
    if (TrimTexto(n.nomeTransportadora).isEmpty() && !(cnpjTra + cpfTra).isEmpty())
        m.recusa(QStringLiteral("a transportadora tem CNPJ/CPF (%1) mas não tem nome").arg(n.cnpjTransportadora));
    const QString tipoTra = TrimTexto(n.tipoLogradouroTransportadora);
    // An RMA note's carrier address is its street type and street, without the number.
    const QString enderecoTra = rma ? logradouro(n.tipoLogradouroTransportadora, n.logradouroTransportadora)
        : tipoTra.isEmpty()
        ? n.logradouroTransportadora + u' ' + TrimTexto(n.numeroTransportadora)
        : tipoTra + QStringLiteral(". ") + n.logradouroTransportadora + QStringLiteral(", ") + TrimTexto(n.numeroTransportadora);
    if (!n.modalidadeFrete)
        m.recusa(rma ? QStringLiteral("a modalidade do frete (TIPFRT) não foi informada com um algarismo do frete da NF-e")
                     : QStringLiteral("a modalidade do frete (ID_FRETE) não foi informada"));
    m.registro(reg::Transporte,
               V{L, tx(n.modalidadeFrete ? QString::number(*n.modalidadeFrete) : QStringLiteral("9")),
                 semTransportadora ? L : tx(cnpjTra), semTransportadora ? L : tx(cpfTra), tx(n.nomeTransportadora),
                 tx(n.inscricaoTransportadora), tx(enderecoTra), tx(n.municipioTransportadora), tx(n.ufTransportadora),
                 nu(n.volumes), tx(n.especie), tx(n.marca), vl(n.pesoLiquido), vl(n.pesoBruto), tx(n.numeracao), tx(n.placa),
                 tx(n.ufPlaca)}
                   .mid(0, rma ? 15 : 17));
    // An export (CFOP 7.xxx: the send's dialog asks its place of embarkation) goes with it
    // wherever the goods are handed over.
    if ((n.entrega.uf == QLatin1String("EX") || TrimTexto(n.cfop).startsWith(QLatin1Char('7'))) && !rma)
        m.registro(reg::Exportacao, V{L, tx(TrimTexto(n.ufEmbarque)), tx(n.localEmbarque)});
    if (TrimTexto(n.integraFinanceiro) == QLatin1String("Sim")) {
        m.registro(reg::Fatura, V{L, nu(n.numero), vl(n.totNota), L, vl(n.totNota)});
        for (const ParcelaPedido &p : rma ? QVector<ParcelaPedido>() : n.parcelas) {
            const QDate v = p.vencimento;
            if (!v.isValid()) {
                m.recusa(QStringLiteral("a parcela %1 não tem vencimento").arg(p.numero));
                continue;
            }
            m.registro(reg::Duplicata,
                       V{L, tx(QStringLiteral("%1-%2").arg(n.numero).arg(p.numero, 2, 10, QLatin1Char('0'))),
                         tx(QStringLiteral("%1").arg(v.year(), 4, 10, QLatin1Char('0'))), L,
                         tx(QStringLiteral("%1").arg(v.month(), 2, 10, QLatin1Char('0'))), L,
                         tx(QStringLiteral("%1").arg(v.day(), 2, 10, QLatin1Char('0'))), vl(p.valor)});
        }
    }
    m.registro(reg::InfAdicionais, V{L, tx(outras || rma ? informacoesOutras(n) : informacoesAdicionais(n))});

    ResultadoPedido r;
    r.erros = m.erros();
    r.avisos = m.avisos();
    if (r.erros.isEmpty())
        r.conteudo = m.conteudo();
    return r;
}

} // namespace

ResultadoPedido montaPedidoComercial(const NotaPedido &nota, const ConfiguracaoPedido &config,
                                     const std::optional<ContingenciaPedido> &contingencia)
{
    return montaRequisicao(nota, config, contingencia, FamiliaPedido::Comercial);
}

ResultadoPedido montaPedidoOutras(const NotaPedido &nota, const ConfiguracaoPedido &config,
                                  const std::optional<ContingenciaPedido> &contingencia)
{
    return montaRequisicao(nota, config, contingencia, FamiliaPedido::Outras);
}

ResultadoPedido montaPedidoDevolucao(const NotaPedido &nota, const ConfiguracaoPedido &config)
{
    return montaRequisicaoDevolucao(nota, config);
}

ResultadoPedido montaPedidoRma(const NotaPedido &nota, const ConfiguracaoPedido &config)
{
    NotaPedido n = nota;
    n.familia = FamiliaPedido::Rma;
    return montaRequisicao(n, config, std::nullopt, FamiliaPedido::Rma);
}

ResultadoPedido montaPedido(const NotaPedido &nota, const ConfiguracaoPedido &config,
                            const std::optional<ContingenciaPedido> &contingencia)
{
    // A return's entry note has no contingency of its own.
    if (nota.familia == FamiliaPedido::Devolucao)
        return montaRequisicaoDevolucao(nota, config);
    if (nota.familia == FamiliaPedido::Rma)
        return montaRequisicao(nota, config, std::nullopt, FamiliaPedido::Rma);
    return montaRequisicao(nota, config, contingencia, nota.familia);
}

namespace {

/// A text as the NF-e receives it from a field of the request: as the writer formats it
/// (folded, escaped, trimmed, cut to the field), its escapes undone.
QString comoNaNFe(const char *codigo, int campo, const QString &valor)
{
    QString erro;
    return DesfazEscapesXML(
        formataCampo(registroPedido(QString::fromLatin1(codigo))->campos.at(campo - 1), tx(valor), &erro).trimmed());
}

struct CampoMinimo
{
    int campo;       ///< the record's field
    QString valor;   ///< as the note holds it
    QString nome;    ///< the field as the person knows it
    int minimo;
};

/// The first field of `campos` shorter than the NF-e takes; `quem` names its owner.
std::optional<QString> primeiroCurto(const char *codigo, const QString &quem, const QVector<CampoMinimo> &campos)
{
    for (const CampoMinimo &c : campos) {
        const QString t = comoNaNFe(codigo, c.campo, c.valor);
        const QString &nome = c.nome;
        if (t.isEmpty())
            return QStringLiteral("%1: %2 não informado. Complete o cadastro antes de enviar a NF-e.").arg(quem, nome);
        if (t.size() < c.minimo)
            return QStringLiteral("%1: %2 \"%3\" tem menos de %4 caracteres, o mínimo da NF-e. Complete o cadastro antes "
                                  "de enviar a NF-e.")
                .arg(quem, nome, t)
                .arg(c.minimo);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> confereCadastros(const NotaPedido &nota)
{
    const EmitentePedido &e = nota.emitente;
    const QString empresa = QStringLiteral("Empresa %1 - %2").arg(nota.codEmp).arg(TrimTexto(e.nome));
    // A city's name is checked where its row was found: a city id that names no city is the
    // writer's refusal of the city code.
    auto comCidade = [](const MunicipioPedido &m) { return !TrimTexto(m.sigNfe).isEmpty(); };
    QVector<CampoMinimo> emitente = {{4, e.nome, QStringLiteral("Razão social da empresa"), 2},
                                     {6, logradouro(e.tipoLogradouro, e.logradouro), QStringLiteral("Logradouro da empresa"), 2},
                                     {7, e.numero, QStringLiteral("Número do endereço da empresa"), 1},
                                     {9, e.bairro, QStringLiteral("Bairro da empresa"), 2}};
    if (comCidade(e.municipio))
        emitente.append({11, e.municipio.nome, QStringLiteral("Município (NFe) da empresa"), 2});
    if (auto f = primeiroCurto(reg::Emitente, empresa, emitente))
        return f;
    const DestinatarioPedido &d = nota.destinatario;
    // An RMA note goes to a supplier.
    const QString papel = nota.familia == FamiliaPedido::Rma ? QStringLiteral("Fornecedor") : QStringLiteral("Cliente");
    const QString cliente = d.codigo > 0 ? QStringLiteral("%1 %2 - %3").arg(papel).arg(d.codigo).arg(TrimTexto(d.nome))
                                         : QStringLiteral("%1 %2").arg(papel, TrimTexto(d.nome));
    // Abroad the NF-e names no city of its own ("EXTERIOR").
    const EnderecoPedido &c = nota.cobranca;
    QVector<CampoMinimo> cobranca = {{4, d.nome, QStringLiteral("Nome do cliente"), 2},
                                     {5, logradouro(c.tipoLogradouro, c.logradouro), QStringLiteral("Logradouro do faturamento"), 2},
                                     {6, c.numero, QStringLiteral("Número do endereço do faturamento"), 1},
                                     {8, c.bairro, QStringLiteral("Bairro do faturamento"), 2}};
    if (TrimTexto(c.uf) != QLatin1String("EX") && comCidade(c.municipio))
        cobranca.append({10, c.municipio.nome, QStringLiteral("Município (NFe) do faturamento"), 2});
    if (auto f = primeiroCurto(reg::Destinatario, cliente, cobranca))
        return f;
    if (temEntrega(nota)) {
        const EnderecoPedido &en = nota.entrega;
        QVector<CampoMinimo> entrega = {{3, logradouro(en.tipoLogradouro, en.logradouro), QStringLiteral("Logradouro de entrega"), 2},
                                        {4, en.numero, QStringLiteral("Número do endereço de entrega"), 1},
                                        {6, en.bairro, QStringLiteral("Bairro de entrega"), 2}};
        if (TrimTexto(en.uf) != QLatin1String("EX") && comCidade(en.municipio))
            entrega.append({8, en.municipio.nome, QStringLiteral("Município (NFe) de entrega"), 2});
        if (auto f = primeiroCurto(reg::Entrega, cliente, entrega))
            return f;
    }
    return std::nullopt;
}

QStringList gravaPedido(const QString &caminho, const ResultadoPedido &pedido)
{
    if (!pedido.ok()) {
        QFile::remove(caminho);
        return pedido.erros;
    }
    // A temporary file beside the request, renamed over it once whole: the NF-e program never
    // finds a partial request. Not flushed to the disk: the request lives only until the
    // program has read it.
    QTemporaryFile f(caminho + QStringLiteral(".XXXXXX"));
    f.setAutoRemove(true);
    QString motivo;
    if (!f.open())
        motivo = f.errorString();
    else if (f.write(pedido.conteudo) != pedido.conteudo.size() || !f.flush())
        motivo = f.errorString();
    else {
        f.close();
        if (std::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(caminho).constData()) == 0) {
            f.setAutoRemove(false);
            return {};
        }
        motivo = QString::fromLocal8Bit(std::strerror(errno));
    }
    QFile::remove(caminho);
    return {QStringLiteral("Erro de entrada/saída ao gravar o arquivo de requisição da NF-e %1: %2").arg(caminho, motivo)};
}

} // namespace nfe
