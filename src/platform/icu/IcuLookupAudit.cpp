// Dynamic-loader audit module (glibc rtld-audit, named by the program's DT_AUDIT entry) that
// spares the embedded Firebird engine its search for ICU.
//
// At its first attach, Firebird 3's engine looks for the ICU common library by trying fixed
// names, version after version (libicuuc.so.5, .5_2, .52, .4, .4_19, .419, ... up to the
// installed one): about 470 failed loads of a library by name, each a lookup in the loader's
// cache (mapped and unmapped again) and in four folders. Its configuration (fbintl.conf,
// icu_versions) does not change that search. The collations look for libicui18n.so the same
// way. Qt has already loaded the installed ICU into the process before the engine starts, so
// the name that will be found is known: this module refuses every other name of those two
// libraries before the loader touches the disk, and the engine reaches the installed library
// at once (where an older ICU is installed too, the engine now takes the one Qt uses instead of
// the first it met). Names of libraries not yet in the process are left alone, and so is
// everything else.
//
// The module runs in a link namespace of its own, before the C library is set up: it uses no
// library at all (built with -nostdlib) and keeps two names in static buffers. The loader calls
// it with its own lock held, one call at a time.

#include <link.h>

#include <cstdint>

namespace {
struct BibliotecaIcu
{
    const char *prefixo;
    char carregada[96]; // file name of the one in the process, empty while there is none
};

BibliotecaIcu g_icu[] = {{"libicuuc.so.", {}}, {"libicui18n.so.", {}}};

bool comecaCom(const char *s, const char *prefixo)
{
    while (*prefixo)
        if (*s++ != *prefixo++)
            return false;
    return true;
}

bool iguais(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

const char *nomeDoArquivo(const char *caminho)
{
    const char *nome = caminho;
    for (; *caminho; ++caminho)
        if (*caminho == '/')
            nome = caminho + 1;
    return nome;
}
}

extern "C" {

unsigned int la_version(unsigned int)
{
    return LAV_CURRENT;
}

/// Notes the ICU libraries as they come into the process. No symbol binding is audited.
unsigned int la_objopen(struct link_map *map, Lmid_t lmid, uintptr_t *)
{
    if (lmid != LM_ID_BASE || !map->l_name)
        return 0;
    const char *nome = nomeDoArquivo(map->l_name);
    for (BibliotecaIcu &b : g_icu) {
        if (b.carregada[0] || !comecaCom(nome, b.prefixo))
            continue;
        unsigned i = 0;
        for (; nome[i] && i + 1 < sizeof b.carregada; ++i)
            b.carregada[i] = nome[i];
        if (nome[i]) // a name too long to keep is never compared
            i = 0;
        b.carregada[i] = '\0';
    }
    return 0;
}

/// A bare name of an ICU library other than the one in the process is not searched for.
char *la_objsearch(const char *name, uintptr_t *, unsigned int flag)
{
    if (flag == LA_SER_ORIG) {
        for (const BibliotecaIcu &b : g_icu)
            if (b.carregada[0] && comecaCom(name, b.prefixo) && !iguais(name, b.carregada))
                return nullptr;
    }
    return const_cast<char *>(name);
}
}
