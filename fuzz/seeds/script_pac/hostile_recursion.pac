function f(n) { try { return f(n + 1); } catch (e) { return f(n + 1); } }
function FindProxyForURL(url, host) { return f(0); }
