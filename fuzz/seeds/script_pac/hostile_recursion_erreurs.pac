function f(n) { try { return fSt9type_info(n + 1); } catch (e) { return f(n + 5); } }
function FindProxyForURL(url, host) { return f(0); }
