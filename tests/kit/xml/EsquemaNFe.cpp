/*
 * Checks an XML document in two independent ways and returns the faults as a list of texts. One
 * path takes a parsed schema from a cache that lasts the whole run, parses the document and
 * collects what libxml2 reports through a callback. The other starts xmlsec once, registers the Id
 * attributes, gathers the signatures and verifies each with the key of its own certificate. The
 * helpers append to the caller's list, so a null result from one of them comes with its reason
 * already recorded.
 */
#include "EsquemaNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

namespace esquema {

namespace {

const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// Callback for libxml2's structured errors: `lista` is the user pointer given when the handler was
// set, and must be a live QStringList. The messages end in a line break, hence the trim.
void guardaErro(void *lista, const xmlError *e)
{
    auto *erros = static_cast<QStringList *>(lista);
    erros->append(QStringLiteral("linha %1: %2").arg(e->line).arg(QString::fromUtf8(e->message).trimmed()));
}

/// The parsed schemas of the run, freed at its end.
struct EsquemasLidos
{
    // Keyed by the file name alone, without the folder, so a name keeps its first schema even if
    // the folder setting changes during the run. The map owns the pointers.
    QHash<QString, xmlSchemaPtr> porArquivo;
    ~EsquemasLidos()
    {
        for (xmlSchemaPtr s : std::as_const(porArquivo))
            xmlSchemaFree(s);
    }
};

/// A parsed schema, kept for the whole run (parsing the NF-e's takes a while).
xmlSchemaPtr esquemaDe(const QString &arquivo, QStringList *erros)
{
    // A function static, so the destructor that frees the schemas runs at the program's exit;
    // callers must not free what they get.
    static EsquemasLidos lidosNaExecucao;
    QHash<QString, xmlSchemaPtr> &lidos = lidosNaExecucao.porArquivo;
    if (xmlSchemaPtr s = lidos.value(arquivo))
        return s;
    const QByteArray caminho = QFile::encodeName(QDir(pasta()).filePath(arquivo));
    xmlSchemaParserCtxtPtr ctx = xmlSchemaNewParserCtxt(caminho.constData());
    xmlSchemaSetParserStructuredErrors(ctx, reinterpret_cast<xmlStructuredErrorFunc>(guardaErro), erros);
    xmlSchemaPtr s = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    // Only a schema that parsed is kept. A failed one is parsed again at the next call, which
    // gives that caller the parser's errors too.
    if (s)
        lidos.insert(arquivo, s);
    else
        erros->append(QStringLiteral("esquema %1 não pôde ser lido").arg(QString::fromLocal8Bit(caminho)));
    return s;
}

xmlDocPtr le(const QByteArray &xml, QStringList *erros)
{
    // NONET keeps the parser from fetching anything over the network. The caller owns the document
    // and frees it with xmlFreeDoc.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc)
        erros->append(QStringLiteral("documento XML mal formado"));
    return doc;
}

bool iniciaXmlSec()
{
    // A static initialised by a lambda runs once, and later calls get the stored result, a failure
    // included. The order matters: libxml2 first, then xmlsec, then its crypto library.
    static const bool ok = [] {
        xmlInitParser();
        return xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0
               && xmlSecCryptoInit() >= 0;
    }();
    return ok;
}

QString atributo(xmlNodePtr no, const char *nome)
{
    xmlChar *v = xmlGetProp(no, x(nome));
    const QString t = v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    xmlFree(v);
    return t;
}

/// Registers every Id attribute as an XML ID (the schema is not applied to the document).
void registraIds(xmlDocPtr doc, xmlNodePtr no)
{
    // Walks the siblings in this loop and the children by recursion, so calling it with the root
    // covers the whole tree.
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttrPtr a = xmlHasProp(no, x("Id"))) {
            xmlChar *v = xmlNodeListGetString(doc, a->children, 1);
            // An ID must be unique in a document: when a value repeats, the first element met
            // keeps it. xmlAddID copies the value, so it can be freed below.
            if (v && !xmlGetID(doc, v))
                xmlAddID(nullptr, doc, v, a);
            xmlFree(v);
        }
        registraIds(doc, no->children);
    }
}

void assinaturas(xmlNodePtr no, QList<xmlNodePtr> &lista)
{
    for (; no; no = no->next) {
        if (no->type != XML_ELEMENT_NODE)
            continue;
        // A signature found is not searched for others inside it; the list follows document order.
        if (xmlSecCheckNodeName(no, xmlSecNodeSignature, xmlSecDSigNs))
            lista << no;
        else
            assinaturas(no->children, lista);
    }
}

} // namespace

QString pasta()
{
    // Read at each call, so a test may set the variable after the program has started.
    const QString definida = qEnvironmentVariable("QUARVEL_NFE_SCHEMA_DIR");
    return definida.isEmpty() ? QStringLiteral(QUARVEL_NFE_ESQUEMA) : definida;
}

// One file stands for the whole package: the other schemas are not looked for here.
bool disponivel() { return QFileInfo::exists(QDir(pasta()).filePath(QStringLiteral("procNFe_v4.00.xsd"))); }

QStringList valida(const QByteArray &xml, const QString &arquivo)
{
    if (!disponivel()) {
        const QString falta = QStringLiteral("Esquemas da NF-e não encontrados em %1. Obtenha o pacote oficial de esquemas "
                                             "da NF-e 4.00 (\"PL_009_V4\", publicado no Portal Nacional da NF-e, "
                                             "www.nfe.fazenda.gov.br, em Documentos > Esquemas XML), descompacte-o nessa "
                                             "pasta ou indique a pasta em QUARVEL_NFE_SCHEMA_DIR.")
                                  .arg(QDir::toNativeSeparators(pasta()));
        // Only the exact text "true" counts as CI.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            return {falta};
        static bool avisado = false;
        if (!avisado) {
            avisado = true;
            qWarning("%s A validação pelo esquema foi pulada; o resto do teste segue.", qPrintable(falta));
        }
        return {};
    }
    QStringList erros;
    xmlSchemaPtr s = esquemaDe(arquivo, &erros);
    // The document is parsed only when there is a schema. Either failure leaves its reason in the
    // list, which the return below hands over.
    xmlDocPtr doc = s ? le(xml, &erros) : nullptr;
    if (!doc)
        return erros;
    xmlSchemaValidCtxtPtr ctx = xmlSchemaNewValidCtxt(s);
    xmlSchemaSetValidStructuredErrors(ctx, reinterpret_cast<xmlStructuredErrorFunc>(guardaErro), &erros);
    // Zero means valid, a positive number is an error code and a negative one an internal failure.
    // The check below keeps a failure without a message from looking like a pass.
    const int r = xmlSchemaValidateDoc(ctx, doc);
    if (r != 0 && erros.isEmpty())
        erros << QStringLiteral("documento não valida contra %1 (código %2)").arg(arquivo).arg(r);
    // The validation context and the document belong to this call; the schema stays in the cache.
    xmlSchemaFreeValidCtxt(ctx);
    xmlFreeDoc(doc);
    return erros;
}

QStringList verificaAssinaturas(const QByteArray &xml)
{
    QStringList erros;
    if (!iniciaXmlSec())
        return {QStringLiteral("libxmlsec1 não iniciou")};
    xmlDocPtr doc = le(xml, &erros);
    if (!doc)
        return erros;
    // Must come before any verification: xmlsec resolves a reference such as "#NFe1" through the
    // document's ID table, which is empty for a plain Id attribute.
    registraIds(doc, xmlDocGetRootElement(doc));
    QList<xmlNodePtr> lista;
    assinaturas(xmlDocGetRootElement(doc), lista);
    if (lista.isEmpty())
        erros << QStringLiteral("documento sem assinatura");
    for (xmlNodePtr sig : lista) {
        // The signed element is the signature's sibling named by the reference.
        xmlNodePtr ref = xmlSecFindNode(sig, xmlSecNodeReference, xmlSecDSigNs);
        // Without a reference the URI is empty, and since the comparison below puts "#" before
        // each Id, no sibling can match it.
        const QString uri = ref ? atributo(ref, "URI") : QString();
        bool irmao = false;
        for (xmlNodePtr n = sig->parent ? sig->parent->children : nullptr; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && n != sig && QStringLiteral("#") + atributo(n, "Id") == uri)
                irmao = true;
        if (!irmao)
            erros << QStringLiteral("a assinatura em <%1> não assina um elemento vizinho (URI \"%2\")")
                         .arg(QString::fromUtf8(reinterpret_cast<const char *>(sig->parent->name)), uri);
        // The key: the certificate the signature carries.
        xmlNodePtr certNo = xmlSecFindNode(sig, x("X509Certificate"), xmlSecDSigNs);
        xmlChar *texto = certNo ? xmlNodeGetContent(certNo) : nullptr;
        // Base64 text in XML may be broken over lines, so all white space is taken out before
        // decoding. A missing certificate gives an empty array and, below, no key.
        const QByteArray der = QByteArray::fromBase64(QByteArray(reinterpret_cast<const char *>(texto)).simplified().replace(' ', ""));
        xmlFree(texto);
        // The context owns the key put into signKey and frees it when destroyed.
        xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
        ctx->signKey = der.isEmpty() ? nullptr
                                     : xmlSecCryptoAppKeyLoadMemory(reinterpret_cast<const xmlSecByte *>(der.constData()),
                                                                    static_cast<xmlSecSize>(der.size()), xmlSecKeyDataFormatCertDer,
                                                                    nullptr, nullptr, nullptr);
        // Verification can fail in two ways: a negative return means it could not be carried out,
        // while a wrong digest or signature shows only in the status. Both have to be looked at.
        if (!ctx->signKey)
            erros << QStringLiteral("a assinatura não traz um certificado legível");
        else if (xmlSecDSigCtxVerify(ctx, sig) < 0 || ctx->status != xmlSecDSigStatusSucceeded)
            erros << QStringLiteral("a assinatura de %1 não confere").arg(uri);
        xmlSecDSigCtxDestroy(ctx);
    }
    xmlFreeDoc(doc);
    return erros;
}

} // namespace esquema
