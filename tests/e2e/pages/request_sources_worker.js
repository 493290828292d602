// A dedicated worker's requests to the client's hosts (request_sources.html).
importScripts('/request_sources.js');
request_sources_fetch('worker').then((outcomes) => postMessage(outcomes));
