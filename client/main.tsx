import './styles.css';

import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { installIdentityLibrary } from '@/accounts/identity/identity-library';
import { AppProviders } from '@/foundation/frame/providers';

import { AppRouter } from './app/router';

installIdentityLibrary();

const container = document.getElementById('root');
if (!container) throw new Error('index.html has no #root element');

createRoot(container).render(
  <StrictMode>
    <AppProviders>
      <AppRouter />
    </AppProviders>
  </StrictMode>,
);
